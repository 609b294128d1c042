#pragma once

#include <QList>

class QWidget;

// What makes a page usable by keyboard and screen reader, worked out from
// where its controls sit, so that a page laid out by hand or by a layout gets
// it alike.
namespace PageKeyboard {
// The controls a screen reader announces by name: edits, lists, drop-downs
// and spin boxes.
bool NeedsName(const QWidget* widget);

// Gives every such control of the page without a name one: the label on its
// left in the same row (or, failing that, the label just above it) becomes
// its buddy; a control that follows another in the row without a label of its
// own (the month after the day) is named as that one.
void NameFields(QWidget* page);

// The page's controls that Tab stops at, in reading order: row by row from
// the top, left to right within a row, a group frame's controls together in
// the frame's place.
QList<QWidget*> ReadingOrder(QWidget* page);

// Makes the page's Tab order its reading order.
void OrderTabs(QWidget* page);
} // namespace PageKeyboard
