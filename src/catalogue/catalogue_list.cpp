/*
 * Turns the headers of network files into rows and keeps those rows sorted. A row holds the raw
 * values in its entry and the texts made from them in its cells; sorting reads the entry, so
 * numbers and dates order by value and not by their text. SetUpCatalogueColumns has to run before
 * the first sort: sortDirections starts as zeros, and a direction of 0 makes all rows compare
 * equal. FillCatalogue then hands the list to the scan and sorts it once by each column, relying
 * on the stable sort to keep the order of earlier passes among equals.
 */
#include "catalogue/catalogue_list.h"

#include "catalogue/network_scan.h"
#include "network/byte_order.h"

#include <QLocale>
#include <algorithm>
#include <memory>
#include <unicode/ucol.h>

namespace pavex {

namespace {

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

// Network names sort as the user's locale sorts words, telling case apart.
UCollator* NameCollator()
{
    // Opened at the first comparison and kept until the program ends, so a later change of locale
    // has no effect. Callers borrow the pointer and must not close it; it is null when both
    // attempts to open failed.
    static const std::unique_ptr<UCollator, CollatorCloser> collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        const QByteArray locale = QLocale::system().name().toLatin1();
        UCollator* c = ucol_open(locale.constData(), &status);
        if (U_FAILURE(status)) {
            // ICU functions return at once when the status passed in already holds an error, so it
            // is cleared before the second attempt.
            status = U_ZERO_ERROR;
            c = ucol_open("", &status);
        }
        if (c != nullptr && U_SUCCESS(status)) {
            ucol_setStrength(c, UCOL_TERTIARY);
        }
        return std::unique_ptr<UCollator, CollatorCloser>(U_SUCCESS(status) ? c : nullptr);
    }();
    return collator.get();
}

int CompareNames(const QString& a, const QString& b)
{
    UCollator* collator = NameCollator();
    // Without a collator, names still sort, by their plain character codes.
    if (collator == nullptr) {
        return a.compare(b);
    }
    return int(ucol_strcoll(collator, reinterpret_cast<const UChar*>(a.utf16()), int32_t(a.size()),
                            reinterpret_cast<const UChar*>(b.utf16()), int32_t(b.size())));
}

// The sign of a - b; a plain 32-bit difference would wrap for dates far apart (0 against a
// date of this century) and turn the order round.
template <typename T>
int Difference(T a, T b)
{
    return (a > b) - (a < b);
}

// QString::compare promises only the sign of its result; this brings it to -1, 0 or 1, as
// Difference gives.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

}  // namespace

int CatalogueList::selectedRow() const
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].selected) {
            return int(i);
        }
    }
    return -1;
}

void CatalogueList::selectOnly(int row)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        // A row of -1 equals no index and so clears the whole selection.
        rows[i].selected = int(i) == row;
    }
}

int SetUpCatalogueColumns(CatalogueList& list)
{
    list.fullRowSelect = true;
    list.columnTitles.clear();
    list.columnWidths.clear();
    list.rows.clear();
    // SortCatalogue negates a direction before using it, so the first sort by name runs upwards
    // and the first by another column downwards.
    list.sortDirections.fill(1);
    list.sortDirections[0] = -1;
    for (const CatalogueColumn& column : kCatalogueColumns) {
        list.columnTitles.push_back(LookupText(column.titleId));
        list.columnWidths.push_back(column.width);
    }
    return 1;
}

std::array<QString, kCatalogueColumnCount> CatalogueCells(const CatalogueEntry& entry,
                                                          const QString& dateText)
{
    const QString yes = QStringLiteral("Y");
    // The order has to match kCatalogueColumns and the case numbers in CompareCatalogueRows. The
    // size is in whole Kb plus one, so it never shows 0: 1500 bytes give 2 and 2048 give 3. A
    // count of 0 places of interest leaves its cell empty.
    return {
        entry.name,
        dateText,
        QString::number(entry.size / 1024 + 1),
        entry.typeName,
        entry.path,
        QString::number(entry.lineCount),
        QString::number(entry.stationCount),
        entry.siteCount > 0 ? QString::number(entry.siteCount) : QString(),
        entry.colourFlag == 1 ? yes : QString(),
        entry.groupsFlag == 1 ? yes : QString(),
    };
}

void AddCatalogueRow(CatalogueList& list, const NetworkHeader& header, const QString& path,
                     qint64 size, int rowIndex)
{
    CatalogueRow row;
    CatalogueEntry& e = row.entry;
    e.name = header.name;
    e.creationDate = header.creationDate;
    e.size = size;
    e.typeName = header.typeName;
    e.path = path;
    e.lineCount = ReadU16BE(header.properties.data() + 8);
    e.stationCount = ReadU16BE(header.properties.data() + 10);
    e.siteCount = header.siteCount;
    e.colourFlag = header.properties[7];
    e.groupsFlag = header.hasGroups ? 1 : 0;
    // Built once the entry is complete, since the cells are made from its fields; the date text
    // comes from the header because the entry keeps only the number.
    row.cells = CatalogueCells(e, header.dateText);

    size_t at = 0;
    if (rowIndex >= 0) {
        // An index past the end appends: 5 in a list of 3 rows becomes 3. Other rows keep their
        // selection.
        at = std::min(size_t(rowIndex), list.rows.size());
        row.selected = true;
    } else {
        row.selected = path == list.loadedNetworkPath;
    }
    list.rows.insert(list.rows.begin() + qsizetype(at), std::move(row));
}

void RemoveCatalogueRow(CatalogueList& list, int rowIndex)
{
    if (rowIndex >= 0 && size_t(rowIndex) < list.rows.size()) {
        list.rows.erase(list.rows.begin() + rowIndex);
    }
}

int CompareCatalogueRows(const CatalogueEntry& a, const CatalogueEntry& b, int column,
                         int direction)
{
    int result = 0;
    switch (column) {
    case 0:
        result = CompareNames(a.name, b.name);
        break;
    case 1:
        result = Difference(a.creationDate, b.creationDate);
        break;
    case 2:
        // Compares bytes, so files of 1100 and 1500 bytes are ordered although both show 2 Kb.
        result = Difference(a.size, b.size);
        break;
    case 3:
        result = Sign(a.typeName.compare(b.typeName));
        break;
    case 4:
        result = Sign(a.path.compare(b.path));
        break;
    case 5:
        result = Difference(a.lineCount, b.lineCount);
        break;
    case 6:
        result = Difference(a.stationCount, b.stationCount);
        break;
    case 7:
        result = Difference(a.siteCount, b.siteCount);
        break;
    case 8:
        result = Difference(a.colourFlag, b.colourFlag);
        break;
    case 9:
        result = Difference(a.groupsFlag, b.groupsFlag);
        break;
    default:
        // Not a usable order, as it puts each row before the other; SortCatalogue turns such
        // columns away before sorting.
        return -1;
    }
    return result * direction;
}

void SortCatalogue(CatalogueList& list, int column)
{
    if (column < 0 || column >= kCatalogueColumnCount) {
        return;
    }
    int& direction = list.sortDirections[size_t(column)];
    // Stored in the list, so sorting by the same column again reverses it. Equal rows keep their
    // order in both directions.
    direction = -direction;
    std::stable_sort(list.rows.begin(), list.rows.end(),
                     [column, direction](const CatalogueRow& a, const CatalogueRow& b) {
                         return CompareCatalogueRows(a.entry, b.entry, column, direction) < 0;
                     });
}

int FillCatalogue(CatalogueList& list, const QString& root)
{
    const int found = ScanNetworkFiles(&list, root, QString(), QString(), nullptr);
    // The last pass counts most: name, then date, then column 9 back to 2. After a fresh setup
    // names run upwards and, among equal names, the latest date comes first. Every call flips all
    // the directions, even when the scan gives -1.
    for (int column : {2, 3, 4, 5, 6, 7, 8, 9, 1, 0}) {
        SortCatalogue(list, column);
    }
    return found;
}

}  // namespace pavex
