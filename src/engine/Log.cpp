/*
 * Keeps each line in a bounded queue under a mutex, then prints it and hands it to the sink; the
 * queries take the same mutex.
 */
#include "engine/Log.h"

#include <cstdio>

namespace tapfall::engine {

namespace {
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    Line line{level, std::string(text)};
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
        if (lines_.size() > kKeptLines) lines_.pop_front();
    }
    if (level >= printLevel_) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(text.size()), text.data());
    // Runs after the lock is released, so a sink may call Count or Lines without deadlocking on
    // the non-recursive mutex.
    if (sink_) sink_(line);
}

bool Log::Contains(std::string_view needle) const { return Count(needle) > 0; }

int Log::Count(std::string_view needle) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(needle) != std::string::npos) ++n;
    return n;
}

// Returns a copy, so the caller can walk it while other threads write.
std::deque<Log::Line> Log::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

void Log::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace tapfall::engine
