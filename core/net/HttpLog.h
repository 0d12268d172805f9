#pragma once
// Log lines of the HTTP library go to its own log (tag "tarnic").
#include "core/log/Logger.h"

#define TLOG_INFO(...) ::core::LogInfo(::core::GetLogPath(QString::fromLatin1(::core::kLogTagHttp)), __VA_ARGS__)
#define TLOG_ERROR(...) ::core::LogError(::core::GetLogPath(QString::fromLatin1(::core::kLogTagHttp)), __VA_ARGS__)
#define TLOG_DEBUG(...) ::core::LogDebug(::core::GetLogPath(QString::fromLatin1(::core::kLogTagHttp)), __VA_ARGS__)
#define TLOG_FATAL(...) ::core::LogFatal(::core::GetLogPath(QString::fromLatin1(::core::kLogTagHttp)), __VA_ARGS__)
