#pragma once
// The controls' hints (their accessible descriptions), each told once in a
// game: a screen reader says a control's hint as the control gets the focus
// for the first time, and once the focus has left it, the control has none,
// so that the next visits say only its name. A visit that the game makes
// (a command, or the player's key for the newest answer, giving the log the
// focus) neither tells the hint nor spends it: the player has not come there
// himself.

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <vector>

class QWidget;

namespace vintobolt::ui {

class Hints : public QObject {
public:
    Hints() = default;

    // The control's hint, also carried by the widgets named with it (a
    // selector's text field, which has the focus on the selector's behalf).
    void give(QWidget* control, const QString& hint, std::vector<QWidget*> alsoOn = {});
    // Gives the control the focus for a visit of the game's.
    void focusQuietly(QWidget* control, Qt::FocusReason reason);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Hint {
        QString text;
        std::vector<QWidget*> carriers;  // the control first
        bool quietVisit = false;         // the visit under way is the game's
    };
    void describe(const Hint& hint, const QString& description);

    QHash<QObject*, QWidget*> controls;  // each carrier's control
    QHash<QWidget*, Hint> hints;         // the hints not yet told
    QWidget* quietlyFocused = nullptr;
};

}  // namespace vintobolt::ui
