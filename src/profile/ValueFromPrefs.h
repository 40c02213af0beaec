#pragma once
// A label showing `extraText` followed by the stored int under `playerPrefKey` (1 when absent).
#include <string>

#include "engine/Component.h"

namespace tapfall {

class ValueFromPrefs : public engine::Component {
  public:
    std::string playerPrefKey;
    std::string extraText;

    void Start() override;

    template <class V>
    static void Describe(V& v) {
        v("playerPrefKey", &ValueFromPrefs::playerPrefKey);
        v("extraText", &ValueFromPrefs::extraText);
    }
};

}  // namespace tapfall
