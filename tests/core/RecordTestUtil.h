#pragma once
// Reading records from JSON text in tests, and catching the data error a bad text gives.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/Json.h"

namespace tapfall::testing {

template <class T>
T ReadText(const std::string& text, const std::string& file = "Test/Record") {
    engine::Json j = engine::ParseJson(text, file);
    return engine::JsonReader(j, file).As<T>();
}

// The error of reading the text, or nullopt (and a test failure) when it reads.
template <class T>
std::optional<engine::DataError> ReadError(const std::string& text, const std::string& file = "Test/Record") {
    try {
        ReadText<T>(text, file);
    } catch (const engine::DataError& e) {
        return e;
    }
    ADD_FAILURE() << "expected a data error for: " << text;
    return std::nullopt;
}

}  // namespace tapfall::testing
