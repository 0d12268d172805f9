#pragma once
// Skin event maps: each skinned window class has one static table of
// {control name, event code, member handler}, ended by a row whose name is null, and routes the
// skin library's events through it:
//
//   class CFooDlg : public platform::ui::SkinDialog {
//       QUILLET_SKIN_EVENT_MAP(CFooDlg)
//   public:
//       int OnSave(platform::skin::SkinControl* control, intptr_t first, intptr_t second);
//   };
//   const platform::ui::SkinEventRow<CFooDlg> CFooDlg::kSkinEventMap[] = {
//       {u"btn_save", platform::skin::SKIN_EVENT_CLICK, &CFooDlg::OnSave},
//       {u"btn_closewin", platform::skin::SKIN_EVENT_CLICK, &CFooDlg::OnBtnCloseWin},
//       {nullptr, 0, nullptr},
//   };
#include "platform/skin/SkinControl.h"
#include "platform/skin/SkinEvent.h"

#include <QString>
#include <QStringView>

namespace platform::ui {

using platform::skin::SKIN_EVENT_CLICK;
using platform::skin::SKIN_EVENT_EDITBOX;
using platform::skin::SKIN_EVENT_ITEMCLICK;
using platform::skin::SKIN_EVENT_LOSTFOCUS;
using platform::skin::SKIN_EVENT_MAXTOGGLE;
using platform::skin::SKIN_EVENT_SELECT;
using platform::skin::SkinControl;
using platform::skin::SkinEventRecord;

template <class T>
struct SkinEventRow {
    const char16_t* name; // null ends the table
    quint32 code;
    int (T::*handler)(SkinControl* control, intptr_t first, intptr_t second);
};

// The dispatch every skinned class uses: rows in order up to the one with a null name; for each
// row the control's name is asked anew and compared exactly (whole string, UTF-16 code units,
// case-sensitive), and the event code must be the row's. The first matching row's handler runs
// with (control, first value, second value); its result is ignored. Always returns 0.
template <class T>
int DispatchSkinEvent(T* self, const SkinEventRow<T>* rows, SkinControl* control, const SkinEventRecord& record)
{
    if (!self || !rows || !control)
        return 0;
    for (const SkinEventRow<T>* row = rows; row->name; ++row) {
        const QString name = control->GetName();
        if (row->code == record.code && name == QStringView(row->name)) {
            if (row->handler)
                (self->*(row->handler))(control, record.first, record.second);
            break;
        }
    }
    return 0;
}

} // namespace platform::ui

// The run-time class name a window reports (to the modal runner's record, for instance).
#define QUILLET_RUNTIME_CLASS(Class)                                                                                   \
public:                                                                                                                \
    QString RuntimeClassName() const override { return QStringLiteral(#Class); }                                     \
                                                                                                                       \
private:

// Declares the class's table and routes OnSkinEvent through it. Put it first in the class body.
#define QUILLET_SKIN_EVENT_MAP(Class)                                                                                  \
    QUILLET_RUNTIME_CLASS(Class)                                                                                       \
public:                                                                                                                \
    static const ::platform::ui::SkinEventRow<Class> kSkinEventMap[];                                                  \
    int OnSkinEvent(::platform::skin::SkinControl* control, const ::platform::skin::SkinEventRecord& record) override  \
    {                                                                                                                  \
        return ::platform::ui::DispatchSkinEvent(this, kSkinEventMap, control, record);                               \
    }                                                                                                                  \
                                                                                                                       \
private:
