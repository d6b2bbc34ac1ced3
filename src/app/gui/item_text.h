#pragma once
// Texts of the controls that several windows share, with the rules that go with each control.
#include "i18n/text_id.h"
#include "platform/dialog.h"

#include <QString>
#include <functional>

namespace pavex {

// Width in device pixels of a text as a control would draw it.
using TextMeasure = std::function<int(const QString& text)>;

inline constexpr int kDetailTitleWidth = 169;

// Pads a title with blanks until it is at least `width` pixels wide, a blank at the end first,
// then one at the beginning, and so on; a leading blank left at the end is dropped again.
QString CentreWithBlanks(const QString& text, int width, const TextMeasure& measure);

// Sets a control's text with the rules of the controls that have them:
// - 1027, 1010, 1036 and 1008 are drawn in the bold display font;
// - the station fields 1005 and 1006 end every text that is not empty with ";";
// - the detail title 1008 is centred with blanks to 169 pixels (measured in its font, or with
//   `measure` when given);
// - in the titles 1008 and 1009 every "&" is doubled, so that a name shows its ampersands.
void SetItemText(platform::Dialog& window, int id, const QString& text,
                 const TextMeasure& measure = {});

// Sets a control's text to the looked-up text of an id.
void SetTextFromId(platform::Dialog& window, int id, TextId textId);

// The delete key of a station field, or of any edit: removes the selected characters, or the
// one before the caret, and leaves the caret where they were.
void DeleteKey(platform::Dialog& window, int id);

}  // namespace pavex
