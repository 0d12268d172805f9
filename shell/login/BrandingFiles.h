#pragma once
// The branding pictures of the maker's own edition: the configuration keys that name them, the
// names they are stored under in the skin folder's "ImageTmp", and their download.
#include <QString>

namespace shell {

inline constexpr char16_t kMakerEdition[] = u"Moraq";
inline constexpr char16_t kBrandingFolder[] = u"ImageTmp";

struct BrandingKeys {
    QString oemType;
    QString busiPicFilePath;
    QString loginPicFilePath;
};

// OemType, BusiPicFilePath and LoginPicFilePath of the configuration; three empty texts when it
// cannot be read.
BrandingKeys ReadBrandingKeys(const QString& configPath);

// The configured name with its extension (from its last '.') replaced by the extension of the
// address's path. An extension is taken only when it is 1 to 5 letters or digits; otherwise
// none is added. A configured name without '.' keeps its whole text.
//   ("busi.jpg", "http://h/top.png") -> "busi.png";  ("busi.jpg", "http://h/pic") -> "busi"
QString BrandingPictureName(const QString& configuredName, const QString& url);

// Downloads `url` into `path` when both are non-empty; a failure leaves `path` as it was.
void DownloadPicture(const QString& url, const QString& path);

} // namespace shell
