#include "accessible.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QAccessibleWidget>

#include "log_accessible.h"
#include "log_box.h"
#include "selector.h"

namespace vintobolt::ui {

namespace {

// The role a widget asks for, kept as a property so that the interface, made
// when a reader first asks, finds it.
constexpr char kRole[] = "vintoboltAccessibleRole";

QAccessibleInterface* gameInterfaces(const QString&, QObject* object)
{
#if QT_VERSION < QT_VERSION_CHECK(7, 0, 0)
    // Qt 6's own interface for the log misplaces its lines (docs/workarounds.md).
    if (auto* log = dynamic_cast<LogBox*>(object)) return accessibleInterface(log);
#endif
    if (auto* field = dynamic_cast<SelectorField*>(object)) return accessibleInterface(field);
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 names an editable list by its text and Orca 48 says both
    // (docs/workarounds.md).
    if (auto* box = dynamic_cast<SelectorBox*>(object)) return accessibleInterface(box);
#endif
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    const QVariant role = widget->property(kRole);
    if (!role.isValid()) return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void installAccessibleInterfaces()
{
    static const bool installed = (QAccessible::installFactory(gameInterfaces), true);
    (void)installed;
}

void markAsAnnouncement(QWidget* widget) { widget->setProperty(kRole, int(QAccessible::Notification)); }

void markAsStatusBar(QWidget* widget) { widget->setProperty(kRole, int(QAccessible::StatusBar)); }

void markAsDialog(QWidget* window) { window->setProperty(kRole, int(QAccessible::Dialog)); }

}  // namespace vintobolt::ui
