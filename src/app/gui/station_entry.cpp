// Typing in the two station fields: the part under the caret, auto-fill, the filtered list of
// stations that contain the typed letters, the caret item of the full list, the chosen station
// and the shared history.
#include "app/gui/item_text.h"
#include "app/gui/main_window.h"
#include "request/matching.h"
#include "network/network.h"
#include "resources/app_resources.h"

namespace pavex {

namespace {
// Serves both as a count and as an index: entries 0 to 9 stay, so index 10 is the first one
// trimmed.
constexpr int kHistoryCapacity = 10;
}

// Widens the caret or selection outwards to the nearest semicolons. With "Opera;Lou" and the caret
// at 9, start walks back to 6 and the part is "Lou" with end 10, one past the text.
EntryToken MainDialog::EntryTokenAtCaret(int field) const
{
    const QString text = ItemText(field);
    const platform::TextSelection selection = ItemSelection(field);
    int start = selection.start;
    int end = std::max(selection.end, start);
    const int length = int(text.size());
    // The loops below index the text by these positions, so both are held within its length first.
    start = std::min(start, length);
    end = std::min(end, length);
    while (start > 1 && text[start - 1] != QLatin1Char(';')) {
        --start;
    }
    // The loop above stops at 1 without looking at the first character, which therefore joins the
    // part.
    if (start == 1) {
        start = 0;
    }
    while (end < length && text[end] != QLatin1Char(';')) {
        ++end;
    }
    EntryToken token;
    token.start = start;
    token.text = text.mid(start, end - start);
    // At the end of the text the part reaches one past it, so that nothing follows it.
    token.end = end == length ? length + 1 : end;
    return token;
}

void MainDialog::EnsureStationTree()
{
    if (!stationTreeFilled_) {
        FillStationTree();
    }
}

// The field is remembered because InsertChosenStation writes into it later; running the edit path
// then brings the list in line with the part under the caret.
void MainDialog::OnFieldFocus(int field)
{
    currentField_ = field;
    OnFieldEdit(field);
}

void MainDialog::OnFieldEdit(int field)
{
    // A network loaded while this field kept the focus (chosen in the files dialog) emptied the
    // list, and no focus notice comes to build it again.
    EnsureStationTree();
    const Network& network = TheNetwork();
    const EntryToken token = EntryTokenAtCaret(field);
    const QString& typed = token.text;
    const int n = int(typed.size());
    const bool autoFill = settings_.options.has(kOptAutoFill);

    // Three or more letters without auto-fill give the filtered list and return; every other case
    // goes on to the full list.
    if (n >= 3 && !autoFill) {
        platform::TreeView filtered = Tree(kFilteredStationTreeId);
        ShowItem(kFilteredStationTreeId, false);
        filtered.SetRedraw(false);
        filtered.DeleteAll();
        for (int i = 0; i < network.stationCount; ++i) {
            const QString& name = network.stationNames[size_t(i)];
            // Slides a window of n characters over the name, so a name shorter than the typed part
            // gets no pass at all.
            for (int p = 0; p + n <= int(name.size()); ++p) {
                if (StationTextsMatch(typed, name.mid(p, n))) {
                    filtered.AppendItem(name,
                                        network.stationSiteFlag[size_t(i)] & platform::kStateBold);
                    // One hit is enough: a name that contains the letters twice is still listed
                    // once.
                    break;
                }
            }
        }
        ShowItem(kFilteredStationTreeId, true);
        filtered.SetRedraw(true);
        ShowPane(kFilteredStationTreeId);
        return;
    }

    if (n > 0) {
        const QString folded = FoldComposite(typed);
        int nearest = 0;
        int found = -1;
        for (int i = 0; i < network.stationCount; ++i) {
            const int order = CompareStationTexts(folded, network.stationNames[size_t(i)].left(n));
            if (order == 0) {
                found = i;
                break;
            }
            // Without a matching prefix the loop runs to the end, leaving the last station that
            // compared as before the typed letters, or 0 if there was none.
            if (order > 0) {
                nearest = i;
            }
        }
        if (found >= 0 && n >= 3 && autoFill) {
            const QString& name = network.stationNames[size_t(found)];
            // Deleting the filled-in letters finds the same station again; this check keeps it
            // from being put straight back.
            if (name != lastAutoFilled_) {
                const QString text = ItemText(field);
                // For "Louvre;Ope" the part starts at 7 and ends at 11, so "Opera" gives
                // "Louvre;Opera" with 10 to 12 selected.
                pavex::SetItemText(*this, field,
                                   text.left(token.start) + name + text.mid(token.end));
                // The letters filled in stay selected, so that typing on replaces them.
                SetItemSelection(field, token.start + n, token.start + int(name.size()));
                lastAutoFilled_ = name;
            }
        }
        platform::TreeView tree = Tree(kFullStationTreeId);
        tree.ClearSelection();
        const int station = found >= 0 ? found : nearest;
        // In a network without stations nearest is still 0, and there is no item to index.
        if (station < network.stationCount) {
            const platform::TreeItem item = stationItems_[size_t(station)];
            tree.SelectItem(item);
            tree.ScrollToTop(item);
        }
    }
    ShowPane(kFullStationTreeId);
}

// Replaces just the part under the caret, so other parts separated by semicolons stay as they
// were.
void MainDialog::InsertChosenStation(const QString& name)
{
    const QString text = ItemText(currentField_);
    const EntryToken token = EntryTokenAtCaret(currentField_);
    pavex::SetItemText(*this, currentField_, text.left(token.start) + name + text.mid(token.end));
    ShowPane();
}

void MainDialog::RememberRequest()
{
    platform::ComboBox departure = Combo(kDepartureFieldId);
    platform::ComboBox arrival = Combo(kArrivalFieldId);
    // Arrival goes first so that departure ends on top. Equal texts leave one entry, as the second
    // pass deletes what the first inserted.
    for (int field : {kArrivalFieldId, kDepartureFieldId}) {
        const QString text = ItemText(field);
        const int at = Combo(field).FindExact(text);
        // The index found in one box is deleted from both, which relies on the two lists having
        // the same entries in the same order. Any change to one must be made to the other.
        if (at >= 0) {
            departure.DeleteItem(at);
            arrival.DeleteItem(at);
            platform::Dialog::SetItemText(field, text);
        }
        departure.InsertItem(0, text);
        arrival.InsertItem(0, text);
    }
    while (departure.Count() > kHistoryCapacity) {
        departure.DeleteItem(kHistoryCapacity);
    }
    while (arrival.Count() > kHistoryCapacity) {
        arrival.DeleteItem(kHistoryCapacity);
    }
}

// Reading the arrival box is enough, since RememberRequest makes the same insertions and deletions
// in both; the newest entry comes first.
QStringList MainDialog::StationHistoryEntries() const
{
    QStringList entries;
    const platform::ComboBox arrival = Combo(kArrivalFieldId);
    for (int i = 0; i < arrival.Count(); ++i) {
        entries.append(arrival.ItemText(i));
    }
    return entries;
}

}  // namespace pavex
