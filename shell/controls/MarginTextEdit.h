#pragma once
// A multi-line edit that keeps some pixels free left and right of its text, as the native edits
// of the client's dialogs are given margins.
#include <QPlainTextEdit>

namespace shell {

class MarginTextEdit : public QPlainTextEdit {
public:
    explicit MarginTextEdit(int left = 6, int right = 6, QWidget* parent = nullptr) : QPlainTextEdit(parent)
    {
        setViewportMargins(left, 0, right, 0);
    }
};

} // namespace shell
