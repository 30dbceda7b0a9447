#pragma once
// The log's text as a screen reader reads it (made by the game's factory of
// accessible interfaces).

class QAccessibleInterface;

namespace vintobolt::ui {

class LogBox;

QAccessibleInterface* accessibleInterface(LogBox* log);

}  // namespace vintobolt::ui
