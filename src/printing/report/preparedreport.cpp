/*
 * Lookup helpers on a prepared page, each a linear scan in placement order. They count the bands
 * of a kind, or return the first band of a kind or the first item with a given name, and nullptr
 * when none matches.
 */
#include "printing/report/preparedreport.h"

namespace Report {

int PreparedPage::countBands(BandKind kind) const
{
    int n = 0;
    for (const PlacedBand& b : bands)
        if (b.kind == kind)
            ++n;
    return n;
}

const PlacedBand* PreparedPage::firstBand(BandKind kind) const
{
    // The returned pointer refers into bands and stays valid only while that vector is unchanged.
    for (const PlacedBand& b : bands)
        if (b.kind == kind)
            return &b;
    return nullptr;
}

const ReportObject* PreparedPage::item(const QString& objectName) const
{
    for (const ReportObject& o : items)
        if (o.name == objectName)
            return &o;
    return nullptr;
}

} // namespace Report
