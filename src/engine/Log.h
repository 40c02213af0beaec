#pragma once
// The engine log: levelled lines written to the terminal and kept in memory so tests can read them.
#include <fmt/format.h>

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace tapfall::engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

class Log {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    void Write(LogLevel level, std::string_view text);
    void Debug(std::string_view t) { Write(LogLevel::Debug, t); }
    void Info(std::string_view t) { Write(LogLevel::Info, t); }
    void Warning(std::string_view t) { Write(LogLevel::Warning, t); }
    void Error(std::string_view t) { Write(LogLevel::Error, t); }

    template <class... A>
    void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

    // Lines below this level are kept but not printed (tests run quietly at Warning).
    void SetPrintLevel(LogLevel l) { printLevel_ = l; }
    LogLevel PrintLevel() const { return printLevel_; }
    // An extra sink for every line (the SDL front end's console, a test's collector).
    void SetSink(std::function<void(const Line&)> sink) { sink_ = std::move(sink); }

    // True when any kept line contains the text.
    bool Contains(std::string_view needle) const;
    // Number of kept lines that contain the text.
    int Count(std::string_view needle) const;
    std::deque<Line> Lines() const;
    void Clear();

    static constexpr size_t kKeptLines = 4000;

private:
    mutable std::mutex mutex_;
    std::deque<Line> lines_;
    LogLevel printLevel_ = LogLevel::Info;
    std::function<void(const Line&)> sink_;
};

}  // namespace tapfall::engine
