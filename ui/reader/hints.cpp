#include "hints.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

namespace vintobolt::ui {

void Hints::give(QWidget* control, const QString& hint, std::vector<QWidget*> alsoOn)
{
    alsoOn.insert(alsoOn.begin(), control);
    for (QWidget* carrier : alsoOn) {
        controls.insert(carrier, control);
        carrier->installEventFilter(this);
    }
    hints.insert(control, Hint{hint, alsoOn});
    describe(hints[control], hint);
}

void Hints::focusQuietly(QWidget* control, Qt::FocusReason reason)
{
    quietlyFocused = control;
    control->setFocus(reason);
    quietlyFocused = nullptr;
}

// A reader asks for the description once it is told of the focus, which Qt
// tells after the focus-in event: the description is set for that visit
// here.
bool Hints::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
    QWidget* control = controls.value(watched);
    const auto found = hints.find(control);
    if (found == hints.end()) return false;
    Hint& hint = *found;
    if (event->type() == QEvent::FocusIn) {
        hint.quietVisit = quietlyFocused && controls.value(quietlyFocused) == control;
        describe(hint, hint.quietVisit ? QString() : hint.text);
    } else if (hint.quietVisit) {
        describe(hint, hint.text);
    } else {
        // The focus may pass from a selector to its text field and back;
        // the visit ends when neither has it.
        for (QWidget* carrier : hint.carriers)
            if (carrier->hasFocus()) return false;
        describe(hint, QString());
        hints.erase(found);
    }
    return false;
}

void Hints::describe(const Hint& hint, const QString& description)
{
    for (QWidget* carrier : hint.carriers)
        if (carrier->accessibleDescription() != description) carrier->setAccessibleDescription(description);
}

}  // namespace vintobolt::ui
