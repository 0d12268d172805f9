#pragma once
// The skin's resource store: named images and named styles whose items name images. Controls
// refer to images by resource name and look them up each time they paint, so replacing a
// resource (RemoveResource, CreateImage, LoadFile, AddResource) changes what they show at their
// next redraw. Every operation runs on the UI thread (calls from other threads are handed over).
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace platform::skin {

inline constexpr int SKIN_RESOURCE_IMAGE = 1;
inline constexpr int SKIN_RESOURCE_STYLE = 5;

class SkinImage {
public:
    SkinImage(const QString& name, int type) : m_name(name), m_type(type) {}
    QString GetName() const { return m_name; }
    int GetType() const { return m_type; }
    // Loads a picture file (any format Qt reads); false leaves the image empty.
    bool LoadFile(const QString& path);
    const QImage& Image() const { return m_image; }
    void SetImage(const QImage& image) { m_image = image; }

private:
    QString m_name;
    int m_type;
    QImage m_image;
};

class SkinStyleItem {
public:
    void SetImageName(const QString& name);
    QString GetImageName() const;

private:
    QString m_imageName;
};

class SkinStyleEntry {
public:
    explicit SkinStyleEntry(const QString& name) : m_name(name) {}
    QString GetName() const { return m_name; }
    // Item `index`, or null when the style has no such item.
    SkinStyleItem* GetItem(int index);
    SkinStyleItem* AppendItem(const QString& imageName);

private:
    QString m_name;
    std::vector<std::unique_ptr<SkinStyleItem>> m_items;
};

class SkinResourceStore {
public:
    SkinResourceStore();
    ~SkinResourceStore();

    // Takes an image made by CreateImage into the store under its name (replacing one of that
    // name). False for null or an image this store did not create.
    bool AddResource(SkinImage* image);
    // Removes the image resource `name`; false when there is none.
    bool RemoveResource(const QString& name, int type);
    // The style `name` (kind 5), or null.
    SkinStyleEntry* GetStyle(const QString& name, int kind);
    // A new empty image owned by the store; it is shown only once added.
    SkinImage* CreateImage(const QString& name, int type);

    // Library side (UI thread): the picture of a resource, null when missing or empty.
    const QImage* FindImage(const QString& name) const;
    // The image named by item `index` of style `name`, empty when none.
    QString StyleImageName(const QString& name, int index) const;
    SkinStyleEntry* DefineStyle(const QString& name);
    bool HasImage(const QString& name) const;

private:
    QHash<QString, SkinImage*> m_images;           // by name, owned through m_owned
    std::vector<std::unique_ptr<SkinImage>> m_owned;
    QHash<QString, SkinStyleEntry*> m_styles;
    std::vector<std::unique_ptr<SkinStyleEntry>> m_ownedStyles;
};

} // namespace platform::skin
