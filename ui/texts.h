#pragma once
// The game's texts as the windows hand them to a screen reader.

#include <QtCore/QString>

namespace vintobolt::ui {

// Log text as it is to be heard: without the separators and the hyphens
// around the banners and before the lines of a dialogue, and without the
// punctuation a reader names aloud (colons, semicolons, hyphens, brackets,
// quotes), so that only the words and the sentences' pauses are heard.
QString spoken(const QString& logText);

}  // namespace vintobolt::ui
