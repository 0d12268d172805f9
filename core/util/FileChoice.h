#pragma once
// The rules of the client's file choosers (ChooseSavePath, ChooseDatabaseFile): which dialog to
// show and what to do with the chosen path. The dialog itself belongs to the UI layer, which
// runs FileDialogSpec through its modal runner and hands the chosen paths to CheckChosenPaths.
#include <QString>
#include <QStringList>

namespace core {

// A chosen path this long or longer is refused.
inline constexpr int kMaxChosenPathLength = 200;
// The dialog's file-name buffer, in characters.
inline constexpr int kFileNameBufferChars = 2340;

inline constexpr const char16_t* kDefaultTextFilter = u"文本文档(*.txt;)|*.txt;||";
inline constexpr const char16_t* kDefaultDatabaseFilter = u"数据文件(*.mdb;)|*.mdb;||";
// Title of the path-length message box: the product's display name + "提示".
inline constexpr const char16_t* kChooseFileTitle = u"岚雀讯达提示";

struct FileDialogSpec {
    bool save = true;             // save dialog, otherwise open dialog
    QString filter;               // "label|patterns|...||" as the callers write it
    QStringList nameFilters;      // the same as the dialog's "label(patterns)" entries
    QString defaultSuffix;        // without the dot
    QString startFolder;          // the current directory
    bool overwritePrompt = true;
    bool hideReadOnly = true;
    bool pathMustExist = true;
    bool fileMustExist = false;   // open dialogs only: a save dialog must accept a new name
};

// ChooseSavePath's dialog: the caller's filter or kDefaultTextFilter, default suffix "xls".
FileDialogSpec SavePathDialogSpec(const QString& filter);

// ChooseDatabaseFile's dialog: open or save, the caller's filter or kDefaultDatabaseFilter,
// default suffix "mdb".
FileDialogSpec DatabaseFileDialogSpec(bool open, const QString& filter);

// The dialog's name filters: "文本文档(*.txt;)|*.txt;||" -> {"文本文档(*.txt)"} (a label ending in
// its own pattern list shows it once), "Text|*.txt;*.csv||" -> {"Text (*.txt *.csv)"}.
QStringList NameFiltersFromPipeFilter(const QString& filter);

// "文件［<path>］的路径长度超出有效路径长度200，请重新选择！"
QString PathTooLongMessage(const QString& path);

struct ChosenPathCheck {
    bool accepted = false;
    QString path;           // accepted: the first chosen path, trimmed
    QString message;        // refused for length: the text of the plain message box
};

// Logs every chosen path ("strFilePath = %s"). An empty list (cancelled) is refused without a
// message; a path of kMaxChosenPathLength characters or more refuses the choice with
// PathTooLongMessage (shown without owner, titled kChooseFileTitle).
ChosenPathCheck CheckChosenPaths(const QStringList& chosen);

} // namespace core
