// The coloured console of spdlog's default logger, compiled once for the Windows build.
#include <spdlog/details/null_mutex.h>
#include <spdlog/sinks/wincolor_sink-inl.h>

template class spdlog::sinks::wincolor_sink<spdlog::details::console_mutex>;
template class spdlog::sinks::wincolor_stdout_sink<spdlog::details::console_mutex>;
