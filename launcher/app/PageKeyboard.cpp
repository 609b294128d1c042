#include "app/PageKeyboard.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>
#include <algorithm>
#include <limits>

namespace PageKeyboard {

namespace {
// How far a label may sit from the control it names.
constexpr int kMaxLeftGap = 220;
constexpr int kMaxAboveGap = 30;
// Parts of one value (the day, month and year of a date) sit this close.
constexpr int kMaxPartGap = 30;
// The rows of a grid, and the lines of a value, follow this close.
constexpr int kMaxRowGap = 16;
// A label beside a tall control (a list, a text) sits by its first line.
constexpr int kFirstLine = 30;
constexpr int kSlack = 2;

QRect rectIn(const QWidget* page, const QWidget* widget)
{
    return QRect(widget->mapTo(page, QPoint(0, 0)), widget->size());
}

bool takesTab(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus;
}

// "/" between the parts of a date names nothing.
bool readable(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

QString nameText(QString text)
{
    text.remove(QLatin1Char('&'));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

bool isAncestorOrSelf(const QWidget* ancestor, const QWidget* widget)
{
    return ancestor == widget || ancestor->isAncestorOf(widget);
}

struct Placed {
    QWidget* widget;
    QRect rect;
};

class CNamer {
  public:
    explicit CNamer(QWidget* page) : m_page(page)
    {
        const QList<QLabel*> labels = page->findChildren<QLabel*>();
        for (QLabel* label : labels) {
            if (label->objectName() == QLatin1String("pageTitle") && label->parentWidget() == page)
                m_pageTitle = nameText(label->text());
            if (label->isHidden() || label->objectName() == QLatin1String("pageTitle") || !readable(label->text()))
                continue;
            m_labels.push_back({label, rectIn(page, label)});
        }
        const QList<QWidget*> widgets = page->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            if (takesTab(widget) && !widget->isWindow())
                m_stops.push_back({widget, rectIn(page, widget)});
        }
    }

    void nameAll()
    {
        std::vector<Placed> fields;
        for (const Placed& stop : m_stops)
            if (NeedsName(stop.widget))
                fields.push_back(stop);
        // Left to right within a row, so that a control's left neighbour is
        // named before it.
        std::sort(fields.begin(), fields.end(), [](const Placed& a, const Placed& b) {
            return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
        });
        for (const Placed& field : fields)
            name(field);
    }

  private:
    // The name given so far: the control's own or its buddy's (a screen
    // reader finds a buddy among the control's siblings).
    static QString existingName(const QWidget* widget)
    {
        if (!widget->accessibleName().isEmpty())
            return widget->accessibleName();
        if (const QWidget* parent = widget->parentWidget())
            for (const QObject* child : parent->children())
                if (auto* label = qobject_cast<const QLabel*>(child); label && label->buddy() == widget)
                    return nameText(label->text());
        return QString();
    }

    // A drop-down tells a screen reader its value for a name, whatever name
    // it is given: only a label can name it. Where no label on the page
    // names it alone, it gets a label of its own that is never shown.
    static void giveName(QWidget* field, const QString& name)
    {
        field->setAccessibleName(name);
        if (!qobject_cast<QComboBox*>(field))
            return;
        auto* label = new QLabel(name, field->parentWidget());
        label->setObjectName(QStringLiteral("screenReaderLabel"));
        label->setTextFormat(Qt::PlainText);
        label->hide();
        label->setBuddy(field);
    }

    // A label may name a control in its own container or one inside it; a
    // label on another sub-page in the same place never does.
    static bool mayName(const Placed& label, const QWidget* field)
    {
        return isAncestorOrSelf(label.widget->parentWidget(), field);
    }

    bool blockedBetween(const QWidget* field, const QRect& between) const
    {
        return std::any_of(m_stops.begin(), m_stops.end(), [&](const Placed& stop) {
            return stop.widget != field && stop.widget->parentWidget() == field->parentWidget() &&
                   between.intersects(stop.rect) && between.contains(stop.rect.center());
        });
    }

    const Placed* labelLeftOf(const Placed& field) const
    {
        const Placed* best = nullptr;
        int bestGap = std::numeric_limits<int>::max();
        const int centreY = field.rect.center().y();
        const int firstLineEnd = field.rect.top() + std::min(field.rect.height(), kFirstLine);
        for (const Placed& label : m_labels) {
            const QRect& r = label.rect;
            const bool inRow = (r.top() <= centreY && r.bottom() >= centreY) ||
                               (r.center().y() >= field.rect.top() && r.center().y() <= firstLineEnd);
            if (!mayName(label, field.widget) || !inRow || r.right() > field.rect.left() + kSlack)
                continue;
            const int gap = field.rect.left() - r.right();
            const QRect between(QPoint(r.right(), field.rect.top()), QPoint(field.rect.left(), field.rect.bottom()));
            if (gap < bestGap && gap <= kMaxLeftGap && !blockedBetween(field.widget, between)) {
                best = &label;
                bestGap = gap;
            }
        }
        return best;
    }

    const Placed* labelAbove(const Placed& field) const
    {
        const Placed* best = nullptr;
        int bestGap = std::numeric_limits<int>::max();
        for (const Placed& label : m_labels) {
            const QRect& r = label.rect;
            // A heading sits over the control, not just touching its corner.
            const int overlap = std::min(r.right(), field.rect.right()) - std::max(r.left(), field.rect.left());
            if (!mayName(label, field.widget) || r.bottom() > field.rect.top() + kSlack ||
                overlap < std::min(r.width(), field.rect.width()) / 2 || m_besideLabels.contains(label.widget))
                continue;
            const int gap = field.rect.top() - r.bottom();
            const QRect between(QPoint(field.rect.left(), r.bottom()), QPoint(field.rect.right(), field.rect.top()));
            if (gap < bestGap && gap <= kMaxAboveGap && !blockedBetween(field.widget, between)) {
                best = &label;
                bestGap = gap;
            }
        }
        return best;
    }

    // The nearest control on the left in the same row, with nothing between.
    QWidget* neighbourLeftOf(const Placed& field) const
    {
        QWidget* best = nullptr;
        int bestGap = std::numeric_limits<int>::max();
        const int centreY = field.rect.center().y();
        for (const Placed& stop : m_stops) {
            const QRect& r = stop.rect;
            if (stop.widget == field.widget || stop.widget->parentWidget() != field.widget->parentWidget() ||
                !NeedsName(stop.widget) || r.top() > centreY || r.bottom() < centreY ||
                r.right() > field.rect.left() + kSlack)
                continue;
            const int gap = field.rect.left() - r.right();
            if (gap < bestGap && gap <= kMaxPartGap) {
                best = stop.widget;
                bestGap = gap;
            }
        }
        return best;
    }

    // The control straight above in the same column of a grid.
    const Placed* cellAbove(const Placed& field) const
    {
        const Placed* best = nullptr;
        for (const Placed& stop : m_stops) {
            const QRect& r = stop.rect;
            if (stop.widget->parentWidget() != field.widget->parentWidget() || r.isEmpty() ||
                qAbs(r.left() - field.rect.left()) > kSlack || qAbs(r.width() - field.rect.width()) > kSlack ||
                r.bottom() > field.rect.top() || r.top() >= field.rect.top() ||
                field.rect.top() - r.bottom() > kMaxRowGap)
                continue;
            if (!best || r.top() > best->rect.top())
                best = &stop;
        }
        return best;
    }

    // What heads a grid's row: the text of the first label or check box in it.
    QString rowHeading(const Placed& field) const
    {
        const int centreY = field.rect.center().y();
        const QWidget* first = nullptr;
        int firstLeft = field.rect.left();
        QString text;
        const auto consider = [&](const Placed& p, const QString& candidate) {
            if (p.rect.top() <= centreY && p.rect.bottom() >= centreY && p.rect.right() <= field.rect.left() &&
                p.rect.left() < firstLeft && readable(candidate)) {
                first = p.widget;
                firstLeft = p.rect.left();
                text = nameText(candidate);
            }
        };
        for (const Placed& label : m_labels)
            if (mayName(label, field.widget))
                consider(label, static_cast<QLabel*>(label.widget)->text());
        for (const Placed& stop : m_stops)
            if (auto* button = qobject_cast<QAbstractButton*>(stop.widget);
                button && button->parentWidget() == field.widget->parentWidget())
                consider(stop, button->text());
        return first ? text : QString();
    }

    QString frameTitle(const QWidget* field) const
    {
        for (const QWidget* w = field->parentWidget(); w && w != m_page; w = w->parentWidget())
            if (auto* group = qobject_cast<const QGroupBox*>(w); group && readable(group->title()))
                return nameText(group->title());
        return QString();
    }

    void nameBy(const Placed& field, QLabel* label)
    {
        // A list tells its name itself; an edit or drop-down is labelled by
        // its buddy.
        // (A label with a buddy would take its "&" for a mnemonic.)
        if (!qobject_cast<QAbstractItemView*>(field.widget) && !label->buddy() &&
            !label->text().contains(QLatin1Char('&')) && label->parentWidget() == field.widget->parentWidget())
            label->setBuddy(field.widget);
        else
            giveName(field.widget, nameText(label->text()));
    }

    // The heading over the top of the control's column in a grid.
    QString columnHeading(const Placed& field) const
    {
        const Placed* top = &field;
        while (const Placed* above = cellAbove(*top))
            top = above;
        const Placed* label = labelAbove(*top);
        if (!label)
            return QString();
        return nameText(static_cast<QLabel*>(label->widget)->text());
    }

    void name(const Placed& field)
    {
        if (!existingName(field.widget).isEmpty())
            return;
        // A cell of a grid: its row's heading and its column's ("TEL1" and
        // "VOLUME").
        const QString column = columnHeading(field);
        const QString row = rowHeading(field);
        if (!column.isEmpty() && !row.isEmpty() && column != row) {
            giveName(field.widget, row + QLatin1Char(' ') + column);
            return;
        }
        if (const Placed* label = labelLeftOf(field)) {
            nameBy(field, static_cast<QLabel*>(label->widget));
            m_besideLabels.insert(label->widget);
            return;
        }
        if (const Placed* label = labelAbove(field)) {
            nameBy(field, static_cast<QLabel*>(label->widget));
            return;
        }
        if (QWidget* neighbour = neighbourLeftOf(field)) {
            const QString shared = existingName(neighbour);
            if (!shared.isEmpty()) {
                giveName(field.widget, shared);
                return;
            }
        }
        // The next line of the value above (a longitude below its latitude).
        if (const Placed* above = cellAbove(field)) {
            if (const QString continued = existingName(above->widget); !continued.isEmpty()) {
                giveName(field.widget, continued);
                return;
            }
        }
        // Failing all that, the frame it sits in, or the page itself (a
        // page's only list or selector).
        if (const QString title = frameTitle(field.widget); !title.isEmpty())
            giveName(field.widget, title);
        else if (!m_pageTitle.isEmpty())
            giveName(field.widget, m_pageTitle);
    }

    QWidget* m_page;
    QString m_pageTitle;
    std::vector<Placed> m_labels;
    std::vector<Placed> m_stops;
    // Labels that name the control beside them: no heading for what is below.
    QSet<const QWidget*> m_besideLabels;
};

// The children of a container that Tab reaches: controls, and frames that
// hold some.
bool holdsTabStop(const QWidget* widget)
{
    const QList<QWidget*> inside = widget->findChildren<QWidget*>();
    return std::any_of(inside.begin(), inside.end(), [](const QWidget* w) { return takesTab(w) && !w->isWindow(); });
}

void collect(QWidget* container, QList<QWidget*>& out)
{
    if (QLayout* layout = container->layout())
        layout->activate();
    std::vector<Placed> units;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || (!takesTab(widget) && !holdsTabStop(widget)))
            continue;
        units.push_back({widget, widget->geometry()});
    }
    std::sort(units.begin(), units.end(), [](const Placed& a, const Placed& b) {
        return a.rect.top() != b.rect.top() ? a.rect.top() < b.rect.top() : a.rect.left() < b.rect.left();
    });
    // A row: the units that start above the middle of its first one.
    for (size_t first = 0; first < units.size();) {
        const int middle = units[first].rect.center().y();
        size_t end = first + 1;
        while (end < units.size() && units[end].rect.top() <= middle)
            ++end;
        std::stable_sort(units.begin() + qsizetype(first), units.begin() + qsizetype(end),
                         [](const Placed& a, const Placed& b) { return a.rect.left() < b.rect.left(); });
        for (size_t i = first; i < end; ++i) {
            if (takesTab(units[i].widget))
                out.push_back(units[i].widget);
            else
                collect(units[i].widget, out);
        }
        first = end;
    }
}
} // namespace

bool NeedsName(const QWidget* widget)
{
    if (qobject_cast<const QLineEdit*>(widget)) {
        // The edit inside a drop-down or spin box is named with it.
        const QWidget* parent = widget->parentWidget();
        return !qobject_cast<const QComboBox*>(parent) && !qobject_cast<const QAbstractSpinBox*>(parent);
    }
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractItemView*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget);
}

void NameFields(QWidget* page)
{
    CNamer(page).nameAll();
}

QList<QWidget*> ReadingOrder(QWidget* page)
{
    QList<QWidget*> order;
    collect(page, order);
    return order;
}

void OrderTabs(QWidget* page)
{
    const QList<QWidget*> order = ReadingOrder(page);
    // Tab leaves a list or a text for the next control; the arrow keys move
    // inside it.
    for (QWidget* stop : order) {
        if (auto* view = qobject_cast<QAbstractItemView*>(stop))
            view->setTabKeyNavigation(false);
        else if (auto* text = qobject_cast<QTextEdit*>(stop))
            text->setTabChangesFocus(true);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(stop))
            plain->setTabChangesFocus(true);
    }
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace PageKeyboard
