#include "selector.h"

#include <QtCore/QTimer>
#include <QtGui/QAccessible>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QWheelEvent>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QAccessibleWidget>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <limits>

#include "look.h"

namespace vintobolt::ui {

SelectorField::SelectorField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &SelectorField::showInk);
    connect(this, &QLineEdit::selectionChanged, this, [this] { focusSelection = false; });
}

void SelectorField::placeholderShown()
{
    placeholder = text();
    showInk();
    if (!hasFocus()) return;
    selectAll();
    noteFocusSelection();
}

void SelectorField::noteFocusSelection() { focusSelection = hasSelectedText() && selectedText() == text(); }

// From the caret's place, which Qt keeps where the text is scrolled to.
QRect SelectorField::characterRect(int offset) const
{
    const QString shown = text();
    if (offset < 0 || offset >= shown.size()) return {};
    const QFontMetrics metrics = fontMetrics();
    const QRect caret = cursorRect();
    const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset))
                  - metrics.horizontalAdvance(shown.left(cursorPosition()));
    return QRect(x, caret.top(), metrics.horizontalAdvance(shown.at(offset)), metrics.height());
}

// Only the colour of the text changes; the text itself is what the game and
// a screen reader read.
void SelectorField::showInk()
{
    if (!showsPlaceholder()) {
        if (testAttribute(Qt::WA_SetPalette)) setPalette(QPalette());
        return;
    }
    const QPalette around = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    const QColor ink = placeholderInk(around);
    if (testAttribute(Qt::WA_SetPalette) && palette().color(QPalette::Text) == ink) return;
    QPalette own;
    own.setColor(QPalette::Text, ink);
    setPalette(own);
}

// A new palette of the desktop: the placeholder's colour follows it.
void SelectorField::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) showInk();
}

// Qt selects the whole text itself only for Tab and shortcuts; the start of
// the game, a click and a return from the list or another window leave the
// caret in the text.
void SelectorField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    focusingPress.focusGained(event);
    if (showsPlaceholder()) selectAll();
    noteFocusSelection();
}

// The press that brought the focus would put the caret where it landed, and
// a move with the button held would select from there; both are left out.
void SelectorField::mousePressEvent(QMouseEvent* event)
{
    if (focusingPress.take() && event->button() == Qt::LeftButton && showsPlaceholder()) {
        keepingSelection = true;
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void SelectorField::mouseMoveEvent(QMouseEvent* event)
{
    if (keepingSelection) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void SelectorField::mouseReleaseEvent(QMouseEvent* event)
{
    if (keepingSelection) {
        keepingSelection = false;
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

namespace {

// A selector's text field for a reader, as Qt tells of a line edit but for
// one thing: the selection of the whole text that comes with the focus (the
// game's placeholder, selected so that typing replaces it, or whatever Tab
// brings Qt to select) is not told. A reader would say «выделен» on each
// visit, and «Текст не выделен» when the list opens or the focus leaves;
// what is typed replaces the text all the same. A selection the player
// makes (Ctrl+A, Shift and the arrows) is told. And a placeholder that is the
// selector's own name («объект», «действие», «место») is no text to a
// reader, which has said that name already: a sighted player sees it in the
// placeholder's colour, as a field with nothing chosen. An item picked from
// the list is told as the list names it («робот, выше» for «робот (выше)»).
// Once the player selects in the text, it is told as it stands, with the
// selection. The selection left untold, and the name not told as text, are
// workarounds of Orca (docs/workarounds.md).
class SelectorFieldAccessible : public QAccessibleWidget,
                                public QAccessibleTextInterface,
                                public QAccessibleEditableTextInterface {
public:
    explicit SelectorFieldAccessible(SelectorField* field) : QAccessibleWidget(field, QAccessible::EditableText)
    {
        addControllingSignal("textChanged(const QString&)");
        addControllingSignal("returnPressed()");
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (field()->isReadOnly())
            s.readOnly = true;
        else
            s.editable = true;
        s.selectableText = true;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return told();
        // Named by its label alone (Qt would take the label's text for a
        // name of its own).
        if (t == QAccessible::Name) return {};
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value)
            field()->setText(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    int characterCount() const override { return told().size(); }

    QString text(int start, int end) const override
    {
        if (start > end) return {};
        return told().mid(start, end - start);
    }

    int cursorPosition() const override { return std::min(field()->cursorPosition(), characterCount()); }
    void setCursorPosition(int position) override { field()->setCursorPosition(position); }

    int selectionCount() const override { return toldSelection() ? 1 : 0; }

    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        if (index != 0 || !toldSelection()) return;
        *start = std::min(field()->selectionStart(), characterCount());
        *end = std::min(field()->selectionEnd(), characterCount());
    }

    void setSelection(int index, int start, int end) override
    {
        if (index == 0) field()->setSelection(start, end - start);
    }

    void addSelection(int start, int end) override { setSelection(0, start, end); }

    void removeSelection(int index) override
    {
        if (index == 0) field()->deselect();
    }

    QRect characterRect(int offset) const override
    {
        if (offset >= characterCount()) return {};
        const QRect r = field()->characterRect(offset);
        return r.isEmpty() ? r : QRect(field()->mapToGlobal(r.topLeft()), r.size());
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        return std::min(field()->cursorPositionAt(field()->mapFromGlobal(point)), characterCount());
    }

    void scrollToSubstring(int start, int end) override
    {
        field()->setCursorPosition(end);
        field()->setCursorPosition(start);
    }

    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

    // A reader's offsets count in the text it is told; where that stands
    // for the text shown (the placeholder, a picked item), an edit of it
    // replaces the whole text, as typing over the placeholder does.
    void replaceText(int start, int end, const QString& text) override
    {
        const QString shown = field()->text();
        field()->setText(told() == shown ? QString(shown).replace(start, end - start, text) : text);
    }

private:
    SelectorField* field() const { return static_cast<SelectorField*>(widget()); }

    // The name of the selector, which its label gives it.
    QString selectorName() const
    {
        const QWidget* box = field()->parentWidget();
        return box ? box->accessibleName() : QString();
    }

    QString told() const
    {
        const QString shown = field()->text();
        if (toldSelection()) return shown;
        if (field()->showsPlaceholder() && shown == selectorName()) return {};
        const auto* box = qobject_cast<const QComboBox*>(field()->parentWidget());
        const int row = box ? box->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive) : -1;
        const QString itemName = row < 0 ? QString() : box->itemData(row, Qt::AccessibleTextRole).toString();
        return itemName.isEmpty() ? shown : itemName;
    }

    bool toldSelection() const
    {
        return field()->hasSelectedText() && !field()->selectedOnFocus();
    }
};

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)

// A selector for a reader, from Qt 6.8 on, whose focus Qt tells of the
// selector itself: Orca (48) says a focused combo box by its label, its
// name, its role and its value. Qt names an editable one on Linux by its text
// and leaves its value to the item selected in its list, so that a pick was
// heard twice, once with its brackets («объект робот (выше) … робот,
// выше»), and the placeholder again after the selector's name. Here the
// selector is named by its own name, the one its label gives (said once),
// and its value is what its text field tells a reader, in the attribute that
// readers take for a combo box's value («valuetext»). The rest is as Qt's:
// its list and text field are its children, its actions open the list.
class SelectorBoxAccessible : public QAccessibleWidget, public QAccessibleAttributesInterface {
public:
    explicit SelectorBoxAccessible(SelectorBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::AttributesInterface) return static_cast<QAccessibleAttributesInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    int childCount() const override { return 2; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0) return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1) return QAccessible::queryAccessibleInterface(box()->field());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child) return -1;
        if (child->object() == box()->view()) return 0;
        if (child->object() == box()->field()) return 1;
        return -1;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value) return told();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.expandable = true;
        s.expanded = box()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }

    void doAction(const QString& name) override
    {
        if (name != showMenuAction() && name != pressAction()) return QAccessibleWidget::doAction(name);
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QList<QAccessible::Attribute> attributeKeys() const override { return {QAccessible::Attribute::Custom}; }

    QVariant attributeValue(QAccessible::Attribute key) const override
    {
        if (key != QAccessible::Attribute::Custom) return {};
        return QVariant::fromValue(QHash<QString, QString>{{QStringLiteral("valuetext"), told()}});
    }

private:
    SelectorBox* box() const { return static_cast<SelectorBox*>(widget()); }

    QString told() const
    {
        const QAccessibleInterface* field = QAccessible::queryAccessibleInterface(box()->field());
        return field ? field->text(QAccessible::Value) : QString();
    }
};

#endif

}  // namespace

QAccessibleInterface* accessibleInterface(SelectorField* field) { return new SelectorFieldAccessible(field); }

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
QAccessibleInterface* accessibleInterface(SelectorBox* box) { return new SelectorBoxAccessible(box); }
#endif

SelectorBox::SelectorBox(QWidget* parent) : QComboBox(parent)
{
    view()->installEventFilter(this);
    // Editable with its own text field from the start: setEditable(true)
    // would first make a line edit of Qt's and delete it at once, and a
    // screen reader told of that one's caret asks about it once it is gone
    // (Qt then warns that it finds no such object). The list's scroll bar
    // as setEditable leaves it.
    setLineEdit(new SelectorField(this));
    view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Tab and a click give it the focus, the wheel does not (Qt's list takes
    // it from the wheel and then changes its item).
    setFocusPolicy(Qt::StrongFocus);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // Whatever is pasted stays whole; the line edit would cut it at 32767.
    lineEdit()->setMaxLength(std::numeric_limits<int>::max());
}

// While no item has been picked since the list was filled (the placeholder
// shows, or a word typed over it), the list opens with no item under the
// keyboard and none highlighted, so that the first Down goes to the first
// item. Qt's list, given the focus with no current item, would make the
// first one current without highlighting it (a focus frame alone), and the
// first Down would go on to the second; a current item set before, even
// none, it keeps. The item is told of again once the list has the focus: a
// workaround of Qt 6 (docs/workarounds.md).
void SelectorBox::showPopup()
{
    if (currentIndex() < 0) view()->setCurrentIndex(QModelIndex());
    QComboBox::showPopup();
#if QT_VERSION < QT_VERSION_CHECK(7, 0, 0)
    if (!QAccessible::isActive()) return;
    QTimer::singleShot(0, this, [this] {
        QAbstractItemView* list = view();
        if (!list->isVisible() || !list->currentIndex().isValid()) return;
        QAccessibleEvent focus(list, QAccessible::Focus);
        focus.setChild(list->currentIndex().row());
        QAccessible::updateAccessibility(&focus);
    });
#endif
}

#if QT_VERSION < QT_VERSION_CHECK(7, 0, 0)
namespace {

// Qt picks on the key's shortcut override, and again on the key itself when a
// reader hands it back.
bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace
#endif

// The pick made here on Enter, once: a workaround of Qt 6 (docs/workarounds.md).
bool SelectorBox::eventFilter(QObject* watched, QEvent* event)
{
#if QT_VERSION < QT_VERSION_CHECK(7, 0, 0)
    if (watched == view() && isEnter(event)) {
        event->accept();
        const QModelIndex item = view()->currentIndex();
        if (view()->isVisible() && item.isValid() && (item.flags() & Qt::ItemIsEnabled)) pick(item.row());
        return true;
    }
#endif
    return QComboBox::eventFilter(watched, event);
}

void SelectorBox::wheelEvent(QWheelEvent* event)
{
    if (hasFocus())
        QComboBox::wheelEvent(event);
    else
        event->ignore();
}

void SelectorBox::pick(int row)
{
    lineEdit()->selectAll();
    lineEdit()->insert(itemText(row));
    setCurrentIndex(row);
    hidePopup();
    emit activated(row);
    emit textActivated(itemText(row));
}

}  // namespace vintobolt::ui
