/*
 * Keeps the skin's named images and styles and owns both. CreateImage makes an image held in
 * m_owned, and the image can be found by name only after AddResource enters it in m_images;
 * RemoveResource drops the name and frees the image. Each style name is defined once and holds an
 * ordered list of items, each naming an image. StyleImageName turns a style item into an image
 * name, and FindImage turns an image name into a picture.
 */
#include "platform/skin/SkinResources.h"

#include "platform/skin/UiThread.h"

#include <QImageReader>

namespace platform::skin {

bool SkinImage::LoadFile(const QString& path)
{
    // m_image is assigned even when the read fails, so a failed load also clears a picture loaded
    // earlier.
    return RunOnUi([&] {
        QImageReader reader(path);
        QImage img = reader.read();
        m_image = img;
        return !img.isNull();
    });
}

void SkinStyleItem::SetImageName(const QString& name)
{
    RunOnUi([&] { m_imageName = name; });
}

QString SkinStyleItem::GetImageName() const
{
    return RunOnUi([&] { return m_imageName; });
}

SkinStyleItem* SkinStyleEntry::GetItem(int index)
{
    return RunOnUi([&]() -> SkinStyleItem* {
        // With three items, index 3 or -1 gives null rather than reaching into the vector.
        if (index < 0 || index >= static_cast<int>(m_items.size()))
            return nullptr;
        return m_items[static_cast<size_t>(index)].get();
    });
}

SkinStyleItem* SkinStyleEntry::AppendItem(const QString& imageName)
{
    m_items.push_back(std::make_unique<SkinStyleItem>());
    m_items.back()->SetImageName(imageName);
    return m_items.back().get();
}

SkinResourceStore::SkinResourceStore() = default;
SkinResourceStore::~SkinResourceStore() = default;

bool SkinResourceStore::AddResource(SkinImage* image)
{
    return RunOnUi([&] {
        if (!image)
            return false;
        // Linear scan of m_owned, so only a pointer returned by this store's CreateImage passes.
        // An image from another store or a stray pointer is refused.
        bool ours = false;
        for (const auto& owned : m_owned)
            ours = ours || owned.get() == image;
        if (!ours)
            return false;
        // QHash::insert replaces any entry already under this name, so lookups of that name now
        // reach the new image.
        m_images.insert(image->GetName(), image);
        return true;
    });
}

bool SkinResourceStore::RemoveResource(const QString& name, int type)
{
    return RunOnUi([&] {
        auto it = m_images.find(name);
        // The type must match too: RemoveResource(name, SKIN_RESOURCE_STYLE) on an image of type 1
        // returns false and leaves it in place.
        if (it == m_images.end() || it.value()->GetType() != type)
            return false;
        SkinImage* gone = it.value();
        m_images.erase(it);
        // Erasing the unique_ptr frees the image. This follows removal of the name, so m_images
        // holds no pointer to it.
        for (auto own = m_owned.begin(); own != m_owned.end(); ++own) {
            if (own->get() == gone) {
                m_owned.erase(own);
                break;
            }
        }
        return true;
    });
}

SkinStyleEntry* SkinResourceStore::GetStyle(const QString& name, int kind)
{
    return RunOnUi([&]() -> SkinStyleEntry* {
        // Only kind 5 (SKIN_RESOURCE_STYLE) is looked up; any other kind gives null even when the
        // name exists.
        if (kind != SKIN_RESOURCE_STYLE)
            return nullptr;
        return m_styles.value(name, nullptr);
    });
}

SkinImage* SkinResourceStore::CreateImage(const QString& name, int type)
{
    return RunOnUi([&] {
        m_owned.push_back(std::make_unique<SkinImage>(name, type));
        return m_owned.back().get();
    });
}

const QImage* SkinResourceStore::FindImage(const QString& name) const
{
    auto it = m_images.find(name);
    // An entry whose picture is null, such as one whose file failed to load, counts as missing
    // here, though HasImage still reports it.
    if (it == m_images.end() || it.value()->Image().isNull())
        return nullptr;
    return &it.value()->Image();
}

bool SkinResourceStore::HasImage(const QString& name) const
{
    return m_images.contains(name);
}

QString SkinResourceStore::StyleImageName(const QString& name, int index) const
{
    SkinStyleEntry* style = m_styles.value(name, nullptr);
    if (!style)
        return {};
    SkinStyleItem* item = style->GetItem(index);
    return item ? item->GetImageName() : QString();
}

SkinStyleEntry* SkinResourceStore::DefineStyle(const QString& name)
{
    // A repeated name returns the existing entry, so items appended under a duplicate style name
    // add to the same list.
    if (SkinStyleEntry* existing = m_styles.value(name, nullptr))
        return existing;
    m_ownedStyles.push_back(std::make_unique<SkinStyleEntry>(name));
    m_styles.insert(name, m_ownedStyles.back().get());
    return m_ownedStyles.back().get();
}

} // namespace platform::skin
