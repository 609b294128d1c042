#pragma once

// The floor for a window that shows any text: an empty window of the given
// size with one label in the launcher's window font. Next to the empty
// window it shows what loading a font and drawing with it costs alone.

#include <QFont>
#include <QLabel>
#include <QWidget>

inline void addOneLabel(QWidget& window)
{
    auto* label = new QLabel(QStringLiteral("User name"), &window);
    label->setFont(QFont(QStringLiteral("Arial"), 9)); // as the main window's
    label->setGeometry(220, 108, 120, 16);
}
