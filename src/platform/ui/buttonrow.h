#pragma once
// A dialog's row of buttons, at its right end in the order given.

#include <QHBoxLayout>
#include <QWidget>

#include <initializer_list>

namespace vui {

inline QHBoxLayout *buttonRow(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    row->addStretch();
    for (QWidget *b : buttons)
        row->addWidget(b);
    return row;
}

} // namespace vui
