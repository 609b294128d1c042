/*
 * Moves or stretches a container's children by the amount the container exceeds its design size.
 * follow records a child's geometry as its base and apply works each new geometry out from that
 * base, so repeated resizing adds up no error. The container's resize events trigger apply.
 */
#include "app/Growth.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

CGrowth::CGrowth(QWidget* container) : QObject(container), m_container(container), m_design(container->size())
{
    setObjectName(QStringLiteral("growth"));
    container->installEventFilter(this);
}

CGrowth& CGrowth::of(QWidget* container)
{
    // Only direct children are searched, so a nested container's own object is not taken for this
    // one.
    if (auto* existing = container->findChild<CGrowth*>(QStringLiteral("growth"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new CGrowth(container);
}

CGrowth& CGrowth::follow(QWidget* child, int edges)
{
    const auto known =
        std::find_if(m_entries.begin(), m_entries.end(), [child](const Entry& entry) { return entry.widget == child; });
    // A known child keeps its first base, even if it has moved since.
    if (known != m_entries.end())
        known->edges |= edges;
    else
        m_entries.push_back({child, child->geometry(), edges});
    apply();
    return *this;
}

CGrowth& CGrowth::moveDownFrom(int y)
{
    // Dialogs and other windows with this parent are passed over.
    for (QWidget* child : m_container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->geometry().top() >= y)
            follow(child, MoveDown);
    return *this;
}

bool CGrowth::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_container && event->type() == QEvent::Resize)
        apply();
    return QObject::eventFilter(watched, event);
}

void CGrowth::apply()
{
    // Never smaller than the design: below it the controls keep their places.
    const int dx = std::max(0, m_container->width() - m_design.width());
    const int dy = std::max(0, m_container->height() - m_design.height());
    for (const Entry& entry : m_entries) {
        // The pointer clears itself when the child is destroyed; its entry stays and is skipped.
        if (!entry.widget)
            continue;
        // With dx = 50 and dy = 20, a child 380 wide at y = 260 with Wider and MoveDown becomes
        // 430 wide at y = 280.
        QRect r = entry.base;
        if (entry.edges & MoveRight)
            r.translate(dx, 0);
        if (entry.edges & MoveDown)
            r.translate(0, dy);
        if (entry.edges & Wider)
            r.setWidth(r.width() + dx);
        if (entry.edges & Taller)
            r.setHeight(r.height() + dy);
        if (entry.widget->geometry() != r)
            entry.widget->setGeometry(r);
    }
}
