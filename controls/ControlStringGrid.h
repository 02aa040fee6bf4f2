#pragma once
// TControlStringGrid: a string grid whose cell editing obeys the input modes of the controlled
// edits. In an integer or number grid a typed cell text that is not a number raises OnInputError
// and is cleaned down to its number characters; an emptied cell keeps its previous text.
#include "controls/ControlEdit.h"

#include <QTableWidget>

#include <functional>
#include <string>

class TControlStringGrid : public QTableWidget {
    Q_OBJECT

public:
    explicit TControlStringGrid(QWidget* parent = nullptr);

    EControlMode ControlMode() const { return mode_; }
    void SetControlMode(EControlMode mode) { mode_ = mode; }
    std::function<void(TControlStringGrid* sender)> OnInputError;

    std::string Cells(int col, int row) const;
    void SetCells(int col, int row, const std::string& text);

    // Called with the cell editor's text whenever it changes; returns the text the cell holds now.
    std::string SetEditText(int col, int row, const std::string& text);
    // The cleaned form of a refused text: digits only (integer), digits and the first point (number).
    static std::string CleanText(EControlMode mode, const std::string& text);

private:
    EControlMode mode_ = MINTEGER;
};
