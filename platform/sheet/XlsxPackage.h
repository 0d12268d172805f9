#pragma once
// The zip container of an .xlsx workbook, read with limits that a hostile file cannot pass.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <string>

struct zip;

namespace platform::sheet {

// Most bytes one part may inflate to.
inline constexpr qint64 kMaxPartBytes = 512LL * 1024 * 1024;
// Inflating more than this many times the packed size marks a zip bomb (once past
// kRatioGraceBytes, so small, very regular parts still pass).
inline constexpr qint64 kMaxCompressionRatio = 100;
inline constexpr qint64 kRatioGraceBytes = 1024 * 1024;

class XlsxPackage {
public:
    ~XlsxPackage();
    XlsxPackage(const XlsxPackage&) = delete;
    XlsxPackage& operator=(const XlsxPackage&) = delete;

    static std::unique_ptr<XlsxPackage> OpenFile(const QString& path, QString* error);
    // `data` must outlive the package.
    static std::unique_ptr<XlsxPackage> OpenBuffer(const QByteArray& data, QString* error);

    // Part names compare without letter case, as in the package format; a leading '/' is ignored.
    bool HasPart(const std::string& name) const;

    // Hands the part's bytes to `sink` chunk by chunk. False (with `error`) when the part is
    // missing, damaged, over the limits, or when `sink` returns false.
    using Sink = std::function<bool(const char* data, size_t size)>;
    bool ReadPart(const std::string& name, const Sink& sink, QString* error) const;

private:
    explicit XlsxPackage(zip* archive) : archive_(archive) {}
    zip* archive_;
};

} // namespace platform::sheet
