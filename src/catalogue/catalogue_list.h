#pragma once
// The rows of the network files list: one row per network file, with its ten cells and the
// entry behind it. The files dialog shows these rows in its list view; pavex-cli prints them.
#include "i18n/text_id.h"
#include "network/network_file.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace pavex {

inline constexpr int kCatalogueColumnCount = 10;

// The data behind one row.
struct CatalogueEntry {
    QString name;               // pool name; the header's name field for an outdated file
    uint32_t creationDate = 0;  // 0 for an outdated file
    qint64 size = 0;            // file size in bytes
    QString typeName;           // empty for an outdated file
    QString path;
    uint32_t lineCount = 0;     // shown line count, record 1 offset 8
    uint32_t stationCount = 0;  // shown station count, record 1 offset 10
    int16_t siteCount = 0;
    int16_t colourFlag = 0;  // record 1 byte 7
    int16_t groupsFlag = 0;  // 1 when the first line has a group
};

struct CatalogueColumn {
    TextId titleId;
    int width;  // dialog pixels
};

inline constexpr std::array<CatalogueColumn, kCatalogueColumnCount> kCatalogueColumns{{
    {kNetworkFilesText, 120},
    {kDateText, 70},
    {kKilobytesText, 40},
    {kTypeText, 70},
    {kFileText, 120},
    {kLinesText, 50},
    {kStationColumnText, 50},
    {kPlacesOfInterestText, 50},
    {kColourText, 30},
    {kGroupsText, 30},
}};

struct CatalogueRow {
    CatalogueEntry entry;
    std::array<QString, kCatalogueColumnCount> cells;  // cells[0] is the item's own text
    int imageIndex = 0;
    bool selected = false;
};

struct CatalogueList {
    std::vector<QString> columnTitles;  // in the current interface language
    std::vector<int> columnWidths;
    bool fullRowSelect = false;
    std::array<int, kCatalogueColumnCount> sortDirections{};  // +1 or -1 per column
    std::vector<CatalogueRow> rows;
    // The loaded network's path: the row of this file is selected when a scan adds it.
    QString loadedNetworkPath;
    // The boxes of the files that a scan or an update could not read, in the order met: the
    // files dialog and pavex-cli show them, and empty this, once the list is filled.
    std::vector<ErrorBox> unreadFiles;

    // The first selected row, or -1.
    int selectedRow() const;
    void selectOnly(int row);
};

// Full-row select, no columns or rows, the sort directions (-1 for the name, +1 for the others),
// then the ten columns with their titles and widths. Returns 1.
int SetUpCatalogueColumns(CatalogueList& list);

// Adds the row of one file. With rowIndex -1 the row goes on top, selected only when it is the
// loaded network's file; otherwise it goes at rowIndex and is selected. Never re-sorts.
void AddCatalogueRow(CatalogueList& list, const NetworkHeader& header, const QString& path,
                     qint64 size, int rowIndex);
void RemoveCatalogueRow(CatalogueList& list, int rowIndex);

// The cells of a row's entry; `dateText` is the header's date text.
std::array<QString, kCatalogueColumnCount> CatalogueCells(const CatalogueEntry& entry,
                                                          const QString& dateText);

// Compares by one column's key, times `direction`. An unknown column gives -1.
int CompareCatalogueRows(const CatalogueEntry& a, const CatalogueEntry& b, int column,
                         int direction = 1);
// Negates the column's sort direction and sorts the whole list by it (equal rows keep their order).
void SortCatalogue(CatalogueList& list, int column);

// Lists every network file below `root` and sorts the rows: by every other column first, then by
// name, so that equal names keep the order of the earlier passes. Returns the scan's result
// (-1 when the root cannot be listed).
int FillCatalogue(CatalogueList& list, const QString& root);

}  // namespace pavex
