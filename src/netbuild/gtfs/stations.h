#pragma once
// Which stops make one network station: platforms stand for their parent station, and stations
// of one name that a rider sees as one place (a complex published as one parent station per
// line group, the two sides of a street) become one. Also the one order of names the import
// uses, for stations and lines alike.
#include "netbuild/gtfs/feed.h"

#include <QString>

namespace pavex::gtfs {

// Makes stations (parent stations and stops without one) that share a name one station when
// transfers.txt joins them or they lie closer than `metres`; the first of them in stops.txt
// stands for all. A transfer marked impossible (type 3) between two of them keeps them apart.
// `metres` 0 merges nothing. Returns how many stations were merged into another.
int MergeStations(Feed& feed, double metres);

// Natural order of names: case and accents set aside, numbers by value ("2" before "10").
bool NaturalLess(const QString& a, const QString& b);

}  // namespace pavex::gtfs
