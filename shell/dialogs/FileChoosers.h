#pragma once
// The client's two file choosers. Every caller that lets the user pick a file to save or a
// database file goes through these: the dialog runs through the modal runner, the chosen path
// through the shared path-length rule, and a path that is too long is refused with a plain box.
#include <QString>

class QWidget;

namespace shell {

// A save dialog owned by `parent` with `filter` ("label|patterns|...||"; empty: the text-file
// filter), default suffix "xls". True with the chosen path, trimmed, in `path`; false when
// cancelled or when the path is too long (after showing why).
bool ChooseSavePath(QWidget* parent, QString& path, const QString& filter = QString());

// An open dialog (`open` true) or a save dialog for a database file, with `filter` (empty: the
// .mdb filter), default suffix "mdb". Results as ChooseSavePath.
bool ChooseDatabaseFile(bool open, QWidget* parent, QString& path, const QString& filter = QString());

// The exports' save dialogs: .xls workbooks ("Excel文件(*.xls;)|*.xls;||", suffix "xls") and
// number lists ("文本文档(*.txt;)|*.txt;||", suffix "txt"), starting in the current folder. A
// path that is too long is refused in the client's own message box. True with the trimmed
// path; false when cancelled or refused.
bool ChooseXlsSavePath(QWidget* parent, QString& path);
bool ChooseTextSavePath(QWidget* parent, QString& path);

// An open dialog for a file to import, with `filter` ("label|patterns|...||"), starting in the
// current folder. A path that is too long is refused in the client's own message box. True with
// the path. Nothing of the file is looked at here, on the window's thread: the import's read
// refuses a file that is missing or no plain file under its busy dialog (ListImportFile).
bool ChooseImportFile(QWidget* parent, const QString& filter, QString& path);
// The same for a number list (the text-file filter, suffix "txt"); the text import's read looks
// at the file under its busy dialog (ReadImportTextFile).
bool ChooseTextOpenPath(QWidget* parent, QString& path);

} // namespace shell
