#include "delivery/editorlookups.h"

#include "core/adohelper.h"
#include "core/money.h"
#include "core/storage.h"
#include "delivery/notelinesmodel.h"
#include "delivery/pricememory.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <algorithm>
#include <array>

namespace {
// SQLite's like folds ASCII letters only; the picker matches the same way.
inline char16_t foldAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

QString fold(const QString& text)
{
    QString folded = text;
    for (QChar& c : folded)
        c = QChar(foldAscii(c.unicode()));
    return folded;
}

// Whether `text`, its ASCII letters folded, holds `needle` (already folded). Folded as it
// is compared: tens of thousands of products are kept without a folded copy of each.
bool containsFolded(const QString& text, const QString& needle)
{
    const qsizetype n = needle.size();
    const qsizetype last = text.size() - n;
    const char16_t* h = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* w = reinterpret_cast<const char16_t*>(needle.constData());
    for (qsizetype i = 0; i <= last; ++i) {
        if (foldAscii(h[i]) != w[0])
            continue;
        qsizetype k = 1;
        while (k < n && foldAscii(h[i + k]) == w[k])
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

const QString kProducts = QStringLiteral(" select ID, Code, Name, Unit, Price, Remark from tb_Product ");
} // namespace

struct ProductCatalog::Snapshot {
    QVector<QStringList> rows; // newest first
    qint64 signature[3] = {-1, -1, -1};
    qint64 maxId = 0;

    // Rows of a query in the order read (ID, Code, Name, Unit, Price, Remark). Units and
    // remarks repeat across products: each distinct text is kept once. (Prices repeat
    // less; sharing them made reading the catalog 60% slower for 1.5 MB.)
    void append(QSqlQuery& query, qint64 expected = 0)
    {
        rows.reserve(rows.size() + std::max<qint64>(expected, 0));
        QSet<QString> shared;
        const auto once = [&shared](const QString& text) { return *shared.insert(text); };
        query.seek(QSql::BeforeFirstRow);
        while (query.next()) {
            maxId = std::max(maxId, query.value(0).toLongLong());
            rows.append({query.value(1).toString(), query.value(2).toString(), once(query.value(3).toString()),
                         Money::TwoDecimals(query.value(4)), once(query.value(5).toString())});
        }
        rows.squeeze();
    }
};

struct ProductCatalog::Loader {
    std::function<void()> notify; // window's thread only; cleared when the catalog goes
    std::mutex mutex;
    std::shared_ptr<const Snapshot> landed; // handed over, not yet adopted
    std::thread thread;
    bool running = false;
};

ProductCatalog::ProductCatalog() : m_loader(std::make_shared<Loader>()) {}

void ProductCatalog::setOnLoaded(std::function<void()> handler) { m_loader->notify = std::move(handler); }

ProductCatalog::~ProductCatalog()
{
    m_loader->notify = nullptr; // a landing still queued finds nobody to tell
    if (m_loader->thread.joinable())
        m_loader->thread.join();
}

bool ProductCatalog::readSignature(qint64 (&signature)[3]) const
{
    // Any write to the table on this connection moves column 0; an import or a restore also
    // moves the count or the highest key. On a server other workstations write too:
    // every row they insert or change carries their transaction's id in xmin, so the
    // sum of xmin moves with each such row (a row deleted moves the count).
    const QString sql = Storage::ChangeProbe(QStringLiteral("tb_Product"), false);
    QSqlQuery probe;
    if (!ADOHelper::GetQuery(probe, sql) || !probe.isValid())
        return false;
    for (int i = 0; i < 3; ++i)
        signature[i] = probe.value(i).toLongLong();
    return true;
}

void ProductCatalog::startLoad(const qint64 (&signature)[3])
{
    std::shared_ptr<Loader> loader = m_loader;
    {
        std::lock_guard<std::mutex> lock(loader->mutex);
        if (loader->running)
            return;
        loader->running = true;
    }
    if (loader->thread.joinable())
        loader->thread.join();
    // The signature is the main connection's, taken before the reading starts: what the
    // reading sees is at least that new, so a later change is never taken for read.
    std::array<qint64, 3> taken{signature[0], signature[1], signature[2]};
    QObject* receiver = QCoreApplication::instance();
    loader->thread = std::thread([loader, taken, receiver] {
        auto snapshot = std::make_shared<Snapshot>();
        std::copy(taken.begin(), taken.end(), snapshot->signature);
        QString error;
        const bool ok = ADOHelper::ReadAside(
            "catalog",
            [&](QSqlDatabase db, QString*) {
                QSqlQuery query(db);
                query.setForwardOnly(true);
                if (!query.exec(kProducts + QStringLiteral(" order by ID desc ")))
                    return false;
                snapshot->append(query, taken[1]);
                return true;
            },
            &error);
        {
            std::lock_guard<std::mutex> lock(loader->mutex);
            if (ok)
                loader->landed = snapshot;
            loader->running = false;
        }
        if (ok && receiver)
            QMetaObject::invokeMethod(receiver, [loader] {
                if (loader->notify)
                    loader->notify();
            }, Qt::QueuedConnection);
    });
}

bool ProductCatalog::adoptLanded()
{
    std::lock_guard<std::mutex> lock(m_loader->mutex);
    if (!m_loader->landed)
        return false;
    m_snapshot = std::move(m_loader->landed);
    m_loader->landed.reset();
    return true;
}

bool ProductCatalog::isLoading() const
{
    std::lock_guard<std::mutex> lock(m_loader->mutex);
    return m_loader->running;
}

void ProductCatalog::waitForLoad()
{
    if (m_loader->thread.joinable())
        m_loader->thread.join();
    adoptLanded();
}

void ProductCatalog::preload()
{
    adoptLanded();
    if (m_snapshot || isLoading())
        return;
    qint64 signature[3] = {-2, -2, -2};
    readSignature(signature);
    startLoad(signature);
}

bool ProductCatalog::readNewer(qint64 afterId, const qint64 (&signature)[3])
{
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query, kProducts + QStringLiteral(" where ID > ? order by ID desc "), {afterId}))
        return false;
    auto next = std::make_shared<Snapshot>();
    next->append(query);
    next->maxId = std::max(next->maxId, m_snapshot->maxId);
    next->rows += m_snapshot->rows;
    std::copy(signature, signature + 3, next->signature);
    m_snapshot = next;
    return true;
}

void ProductCatalog::refresh()
{
    adoptLanded();
    qint64 signature[3] = {-2, -2, -2};
    readSignature(signature);
    if (m_snapshot && std::equal(signature, signature + 3, m_snapshot->signature))
        return;
    if (!m_snapshot) {
        startLoad(signature);
        return;
    }
    // Products only added since (the count grew by exactly the new rows and nothing
    // else moved on a server): read just those.
    QSqlQuery newer;
    if (ADOHelper::GetQuery(newer, QStringLiteral("select count(*) from tb_Product where ID > ?"), {m_snapshot->maxId})
        && newer.isValid()) {
        const qint64 added = newer.value(0).toLongLong();
        const bool onlyAdded = added > 0 && signature[1] == m_snapshot->rows.size() + added
                               && (Storage::ChangeProbeCountsOwnInserts() && signature[0] - m_snapshot->signature[0] == added);
        if (onlyAdded && readNewer(m_snapshot->maxId, signature))
            return;
    }
    startLoad(signature);
}

QVector<QStringList> ProductCatalog::search(const QString& text)
{
    adoptLanded();
    if (!m_snapshot) {
        // Nothing read yet this session: the one wait there is.
        if (!isLoading())
            preload();
        waitForLoad();
        if (!m_snapshot)
            return {};
    }
    const QString needle = fold(text.trimmed());
    if (needle.isEmpty())
        return m_snapshot->rows;
    QVector<QStringList> found;
    for (const QStringList& row : m_snapshot->rows)
        if (containsFolded(row.at(0), needle) || containsFolded(row.at(1), needle))
            found.append(row);
    return found;
}

namespace MyHelper {

QStringList GetProductUnitNames()
{
    return ADOHelper::GetList(ADOHelper::Lines({QStringLiteral(" select Name "), QStringLiteral(" from tb_ProductUnit")}));
}

QStringList GetRemarkNames()
{
    return ADOHelper::GetList(ADOHelper::Lines({QStringLiteral(" select Name "), QStringLiteral(" from tb_Remark ")}));
}

bool FindCustomer(const QString& text, CustomerInfo* customer)
{
    const QString t = text.trimmed();
    QSqlQuery query;
    // Two rows are enough to know the match is not unique.
    if (!ADOHelper::GetQuery(query,
                             ADOHelper::Lines({QStringLiteral(" select CustomerName, CustomerRealName, CustomerPhone,"
                                                              " CustomerAddress "),
                                               QStringLiteral(" from  tb_Customer "),
                                               QStringLiteral(" where Code         =?"),
                                               QStringLiteral("    or CustomerName =?"), QStringLiteral(" limit 2")}),
                             {t, t}))
        return false;
    if (!query.isValid() || query.next())
        return false;
    query.first();
    customer->name = query.value(0).toString();
    customer->realName = query.value(1).toString();
    customer->phone = query.value(2).toString();
    customer->address = query.value(3).toString();
    return true;
}

} // namespace MyHelper

namespace MyHelper {

QString CustomerListSignature()
{
    // On a server every row written carries its transaction in xmin; the sum moves with
    // each insert or change, the count with each delete. SQLite: data_version moves when
    // another connection commits, a counter of this connection's writes to the customers
    // with its own (a note saved is not one).
    const QString sql = Storage::ChangeProbe(QStringLiteral("tb_Customer"), true);
    QSqlQuery probe;
    if (!ADOHelper::GetQuery(probe, sql) || !probe.isValid())
        return QString();
    return QStringList{probe.value(0).toString(), probe.value(1).toString(), probe.value(2).toString(),
                       probe.value(3).toString()}
        .join(QLatin1Char('/'));
}

} // namespace MyHelper

void ScanInput::key(QChar c, qint64 ms)
{
    if (m_last < 0 || ms - m_last > kMaxGapMs)
        m_run.clear();
    m_run += c;
    m_last = ms;
}

QString ScanInput::enter(qint64 ms)
{
    const bool scanned = m_run.size() >= kMinLength && m_last >= 0 && ms - m_last <= kMaxGapMs;
    const QString code = scanned ? m_run : QString();
    reset();
    return code;
}

void ScanInput::reset()
{
    m_run.clear();
    m_last = -1;
}

namespace ScannedProducts {

namespace {
bool readOne(const QString& where, const QString& code, Product* product)
{
    QSqlQuery query;
    if (!ADOHelper::GetQuery(query,
                             QStringLiteral("select Name, Unit, Price, Remark from tb_Product where %1 order by ID desc")
                                 .arg(where),
                             {code})
        || !query.isValid())
        return false;
    product->name = query.value(0).toString();
    product->unit = query.value(1).toString();
    product->price = Money::TwoDecimals(query.value(2));
    product->remark = query.value(3).toString();
    return true;
}

// "2" + 1 = "3", "1.50" + 1 = "2.50": exact, in the places the quantity was written with.
QString plusOne(const QString& quantity)
{
    Money::Decimal d;
    if (Money::ParseDecimal(quantity, &d) != Money::Status::Ok)
        return QString();
    qint64 unit = 1;
    for (int i = 0; i < d.scale; ++i)
        unit *= 10;
    const qint64 digits = d.digits + unit;
    if (d.scale == 0)
        return QString::number(digits);
    const QString sign = digits < 0 ? QStringLiteral("-") : QString();
    const QString text = QString::number(qAbs(digits)).rightJustified(d.scale + 1, QLatin1Char('0'));
    return sign + text.left(text.size() - d.scale) + QLatin1Char('.') + text.right(d.scale);
}
} // namespace

bool FindByBarCode(const QString& barCode, Product* product)
{
    const QString typed = barCode.trimmed();
    return !typed.isEmpty() && readOne(QStringLiteral("BarCode = ?"), typed, product);
}

bool Find(const QString& code, Product* product)
{
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return false;
    return readOne(QStringLiteral("BarCode = ?"), typed, product) || readOne(QStringLiteral("Code = ?"), typed, product)
        || readOne(QStringLiteral("lower(Code) = lower(?)"), typed, product);
}

int AddLine(NoteLinesModel& lines, const Product& product, const QString& price)
{
    const int last = lines.lastUsedLine();
    if (last >= 0 && PriceMemory::Key(lines.cell(last, NoteLinesModel::ColProduct)) == PriceMemory::Key(product.name)) {
        const QString more = plusOne(lines.cell(last, NoteLinesModel::ColQuantity));
        if (!more.isEmpty()) {
            lines.setCell(last, NoteLinesModel::ColQuantity, more);
            return last;
        }
    }
    const int row = last + 1;
    if (row >= NoteLinesModel::kLineCount)
        return -1;
    lines.setLine(row, {product.name, product.unit, QStringLiteral("1"), price, price, product.remark});
    return row;
}

} // namespace ScannedProducts
