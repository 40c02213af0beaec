#pragma once
// Text that should hold a number but does not.
#include <stdexcept>
#include <string>

namespace tapfall {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace tapfall
