/*
 * Writes texts into dialog items with the adjustments certain ids need, and carries out a delete
 * key on an edit field. SetItemText picks the font, completes station fields, and centres and
 * escapes titles before handing the text to the window. SetTextFromId passes a looked-up text
 * straight on, without those adjustments.
 */
#include "app/gui/item_text.h"

#include "app/gui/display_fonts.h"
#include "platform/fonts.h"
#include "resources/main_window_ids.h"

namespace pavex {

namespace {

bool TakesBoldFont(int id)
{
    return id == kNetworkTitleId || id == kDayButtonId || id == kHourButtonId ||
           id == kDetailTitleId;
}

}  // namespace

QString CentreWithBlanks(const QString& text, int width, const TextMeasure& measure)
{
    QString padded = text;
    // Blanks go on alternately, end first. At one unit per character, "ab" for width 5 grows to
    // one blank before and two after, then loses the leading one.
    bool atEnd = true;
    // Every blank widens the text, so this ends; the guard only stops a measure that never grows.
    for (int guard = 0; measure(padded) < width && guard < 4 * width; ++guard) {
        if (atEnd) {
            padded.append(QLatin1Char(' '));
        } else {
            padded.prepend(QLatin1Char(' '));
        }
        atEnd = !atEnd;
    }
    if (padded.startsWith(QLatin1Char(' '))) {
        padded.remove(0, 1);
    }
    return padded;
}

void SetItemText(platform::Dialog& window, int id, const QString& text, const TextMeasure& measure)
{
    // Must come before the title is measured below, because that uses the item's current font.
    if (TakesBoldFont(id)) {
        window.SetItemFont(id, TheDisplayFonts().boldFont);
    }
    QString shown = text;
    if ((id == kDepartureFieldId || id == kArrivalFieldId) && !shown.isEmpty() &&
        !shown.endsWith(QLatin1Char(';'))) {
        shown.append(QLatin1Char(';'));
    }
    if (id == kDetailTitleId) {
        const QFont font = window.ItemFont(id);
        const TextMeasure width = measure ? measure : TextMeasure([&font](const QString& t) {
            return platform::TextWidth(font, t);
        });
        shown = CentreWithBlanks(shown, kDetailTitleWidth, width);
    }
    if (id == kDetailTitleId || id == kDetailStationTitleId) {
        // Doubled only after centring, so the extra characters do not count towards the measured
        // width.
        shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    }
    window.SetItemText(id, shown);
}

void SetTextFromId(platform::Dialog& window, int id, TextId textId)
{
    window.SetItemText(id, LookupText(textId));
}

void DeleteKey(platform::Dialog& window, int id)
{
    // The whole text: reading only the first 256 characters, as a fixed buffer would, and writing
    // them back would cut off the rest of a longer field.
    QString text = window.ItemText(id);
    const platform::TextSelection selection = window.ItemSelection(id);
    // The selection may run backwards, so its ends are put in order first.
    const int start = std::min(selection.start, selection.end);
    const int end = std::max(selection.start, selection.end);
    int caret = start;
    if (start != end) {
        text.remove(start, end - start);
    } else if (start > 0) {
        text.remove(start - 1, 1);
        caret = start - 1;
    }
    window.SetItemText(id, text);
    window.SetItemSelection(id, caret, caret);
}

}  // namespace pavex
