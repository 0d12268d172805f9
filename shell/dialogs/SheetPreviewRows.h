#pragma once
// A sheet's rows as an import dialog's preview list shows them. The list asks for the texts of
// the rows it paints only, so showing a sheet of 65,536 rows of 256 columns makes no text per
// cell: the rows stay as read, shared with whatever the dialog confirms.
#include "platform/sheet/SheetRows.h"
#include "shell/controls/ListRowsModel.h"

#include <QString>

#include <memory>

namespace shell {

class SheetPreviewRows : public ListRowSource {
public:
    // `emptyCell` stands for an empty cell of the sheet; with `numbered` a first column counts
    // the rows from 1 before the sheet's columns.
    SheetPreviewRows(std::shared_ptr<const platform::sheet::SheetRows> rows, QString emptyCell,
                     bool numbered = false);

    int RowCount() const override;
    // Empty past the sheet's columns.
    QString Text(int row, int column) const override;

    const platform::sheet::SheetRows& Rows() const { return *m_rows; }

private:
    std::shared_ptr<const platform::sheet::SheetRows> m_rows;
    QString m_emptyCell;
    bool m_numbered;
};

} // namespace shell
