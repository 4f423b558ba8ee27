/*
 * Fills a newly prepared data folder with a repeatable, realistic sales history, all inside one
 * transaction: pick lists first, then a few user accounts, products, customers, and finally the
 * delivery notes with their lines. A Generator wraps a seeded 64-bit Mersenne twister, so the same
 * seed repeats every random draw. Note dates also depend on options.now, which falls back to the
 * clock when invalid. Products and customers are kept in memory after insertion so the notes can
 * copy their names, units, prices and contact details, and skewed picks make a few of each far
 * more common. After the notes come the search and price rebuilds and the commit; then SQLite's
 * journal mode is set back and the running note number in the settings moves past the generated
 * ones.
 */
#include "datagenerator.h"

#include "core/adohelper.h"
#include "core/clock.h"
#include "core/datafolder.h"
#include "core/passwordhash.h"
#include "core/schema.h"
#include "core/lastprices.h"
#include "core/notesearch.h"
#include "core/storage.h"
#include "core/money.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <cmath>
#include <random>

namespace {

// A Chinese word paired with the letters that product and customer codes are built from.
struct Word {
    const char* text;
    const char* initials; // mnemonic letters, as an operator would type them
};

const Word kMaterials[] = {
    {"不锈钢", "BXG"}, {"304不锈钢", "304"}, {"316不锈钢", "316"}, {"镀锌", "DX"}, {"碳钢", "TG"},
    {"黄铜", "HT"},    {"紫铜", "ZT"},      {"铝合金", "LHJ"},   {"尼龙", "NL"}, {"PVC", "PVC"},
    {"PPR", "PPR"},    {"橡胶", "XJ"},      {"加厚", "JH"},      {"防水", "FS"}, {"耐高温", "NGW"},
    {"工业级", "GYJ"}, {"国标", "GB"},      {"重型", "ZX"},      {"白色", "BS"}, {"黑色", "HS"},
};

const Word kItems[] = {
    {"六角螺栓", "LJLS"}, {"内六角螺丝", "NLJ"}, {"平垫片", "PDP"},   {"弹簧垫圈", "THDQ"}, {"膨胀螺丝", "PZLS"},
    {"自攻螺丝", "ZGLS"}, {"螺母", "LM"},       {"抽芯铆钉", "CXMD"}, {"合页", "HY"},       {"拉手", "LS"},
    {"给水管", "GSG"},    {"弯头", "WT"},       {"三通", "ST"},       {"球阀", "QF"},       {"闸阀", "ZF"},
    {"法兰", "FL"},       {"电线", "DX"},       {"网线", "WX"},       {"开关面板", "KGMB"}, {"五孔插座", "WKCZ"},
    {"断路器", "DLQ"},    {"LED灯管", "LED"},   {"筒灯", "TD"},       {"电工胶带", "DGJD"}, {"密封胶", "MFJ"},
    {"玻璃胶", "BLJ"},    {"防锈漆", "FXQ"},    {"砂纸", "SZ"},       {"劳保手套", "LBST"}, {"尼龙扎带", "NLZD"},
    {"钢卷尺", "GJC"},    {"麻花钻头", "MHZT"}, {"切割片", "QGP"},    {"深沟球轴承", "ZC"}, {"三角皮带", "SJPD"},
    {"链条", "LT"},       {"滤芯", "LX"},       {"瓦楞纸箱", "WLZX"}, {"打包带", "DBD"},    {"泡沫板", "PMB"},
    {"角铁", "JT"},       {"方管", "FG"},       {"圆钢", "YG"},       {"钢板", "GB"},       {"铝板", "LB"},
    {"木方", "MF"},       {"石膏板", "SGB"},    {"抛光砖", "PGZ"},    {"水泥", "SN"},       {"编织袋", "BZD"},
};

// Units are drawn both for the unit pick list and for each product, so every product's unit is
// also a listed unit.
const char* const kUnits[] = {"个", "件", "箱", "米", "千克", "套", "卷", "包", "张", "桶", "台",
                              "只", "支", "块", "瓶", "袋", "盒", "根", "对", "吨", "平方米", "条"};

const char* const kRemarks[] = {"月结", "货到付款", "已收定金", "含税价", "不含运费", "加急",
                                "请核对数量", "样品", "退货", "补发", "现金结算", "签收后付款"};

const Word kCities[] = {
    {"广州", "GZ"}, {"深圳", "SZ"}, {"佛山", "FS"}, {"东莞", "DG"}, {"中山", "ZS"}, {"珠海", "ZH"},
    {"惠州", "HZ"}, {"江门", "JM"}, {"肇庆", "ZQ"}, {"汕头", "ST"}, {"上海", "SH"}, {"杭州", "HZ"},
    {"苏州", "SZ"}, {"宁波", "NB"}, {"温州", "WZ"}, {"南京", "NJ"}, {"无锡", "WX"}, {"厦门", "XM"},
    {"福州", "FZ"}, {"泉州", "QZ"}, {"长沙", "CS"}, {"武汉", "WH"}, {"成都", "CD"}, {"重庆", "CQ"},
    {"郑州", "ZZ"}, {"济南", "JN"}, {"青岛", "QD"}, {"天津", "TJ"}, {"北京", "BJ"}, {"合肥", "HF"},
};

const Word kFirms[] = {
    {"华兴", "HX"}, {"宏达", "HD"}, {"鑫源", "XY"}, {"恒丰", "HF"}, {"金盛", "JS"}, {"瑞祥", "RX"},
    {"永利", "YL"}, {"新世纪", "XSJ"}, {"东方", "DF"}, {"利民", "LM"}, {"创新", "CX"}, {"嘉禾", "JH"},
    {"鸿运", "HY"}, {"盛世", "SS"}, {"万通", "WT"}, {"百川", "BC"}, {"顺发", "SF"}, {"天成", "TC"},
    {"安泰", "AT"}, {"汇丰", "HF"}, {"广源", "GY"}, {"金鹏", "JP"}, {"振华", "ZH"}, {"志诚", "ZC"},
    {"联合", "LH"}, {"德胜", "DS"}, {"友谊", "YY"}, {"长城", "CC"}, {"佳美", "JM"}, {"富源", "FY"},
    {"兴旺", "XW"}, {"立信", "LX"}, {"中联", "ZL"}, {"荣达", "RD"}, {"宝丰", "BF"}, {"恒通", "HT"},
    {"正大", "ZD"}, {"华美", "HM"}, {"大洋", "DY"}, {"信达", "XD"},
};

const char* const kTrades[] = {"五金", "机电", "建材", "装饰", "电器", "贸易", "实业", "科技",
                               "塑胶", "模具", "包装", "物流", "电子", "家具", "水暖"};
const char* const kSuffixes[] = {"有限公司", "商行", "经营部", "厂", "工程有限公司", "门市部"};

const char* const kSurnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马",
                                 "朱", "胡", "郭", "何", "高", "林", "罗", "郑", "梁", "谢", "宋", "唐", "许",
                                 "韩", "冯", "邓", "曹", "彭", "曾", "肖", "田", "董", "袁", "潘", "蒋", "蔡",
                                 "余", "杜", "叶", "程", "苏", "魏", "吕", "丁", "任", "沈", "姚", "卢", "欧阳"};
const char* const kGivenNames[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳",
                                   "杰", "娟", "涛", "明", "超", "秀兰", "霞", "平", "刚", "桂英", "建华", "志强",
                                   "小红", "海燕", "国庆", "文博", "子涵", "晓东", "春梅", "德明", "永刚", "丽华"};

const char* const kDistricts[] = {"天河区", "白云区", "南山区", "宝安区", "禅城区", "南海区", "顺德区",
                                  "番禺区", "龙岗区", "高新区", "经济开发区", "工业园区", "城关镇", "新区"};
const char* const kRoads[] = {"中山路", "解放路", "人民路", "建设路", "工业大道", "环城路", "五金城",
                              "建材市场", "科技路", "长江路", "迎宾大道", "幸福街", "青年路", "滨江路"};

// A product as it was inserted, kept so that note lines can copy its name, unit, list price and
// remark without querying the table.
struct Product {
    QString name;
    QString unit;
    QString price;  // as typed on a note
    QString remark;
};

struct Customer {
    QString name, realName, phone, address;
};

// Every random choice goes through the one engine, so the order of calls shapes the output: adding
// or reordering a draw shifts everything generated after it.
class Generator
{
public:
    explicit Generator(quint64 seed)
        : m_rng(seed)
    {
    }

    // Both ends are inclusive, as with std::uniform_int_distribution.
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
    double unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_rng); }
    // Popular items come up far more often than the rest.
    int skewed(int count, double power) { return std::min(count - 1, int(std::pow(unit(), power) * count)); }
    // Draws an index over the whole array, with N taken from the array type, so adding an entry to
    // a table needs no other change.
    template <typename T, size_t N>
    const T& pick(const T (&list)[N])
    {
        return list[size_t(uniform(0, int(N) - 1))];
    }

    QString personName()
    {
        return QString::fromUtf8(pick(kSurnames)) + QString::fromUtf8(pick(kGivenNames));
    }

    // A two-digit prefix plus nine random digits, so always eleven digits.
    QString mobile()
    {
        static const char* const prefixes[] = {"13", "15", "17", "18", "19"};
        QString phone = QString::fromLatin1(pick(prefixes));
        for (int i = 0; i < 9; ++i)
            phone += QChar('0' + uniform(0, 9));
        return phone;
    }

    // Chooses one of eight size formats, each equally likely; the numbers inside are drawn after
    // the format is chosen.
    QString sizeText()
    {
        switch (uniform(0, 7)) {
        case 0: return QStringLiteral("M%1×%2").arg(uniform(3, 24)).arg(uniform(1, 40) * 5);
        case 1: return QStringLiteral("DN%1").arg(QList<int>{15, 20, 25, 32, 40, 50, 65, 80, 100}.at(uniform(0, 8)));
        case 2: return QStringLiteral("%1平方").arg(QStringList{"1", "1.5", "2.5", "4", "6", "10"}.at(uniform(0, 5)));
        case 3: return QStringLiteral("%1mm").arg(uniform(1, 120) * 5);
        case 4: return QStringLiteral("%1×%2").arg(uniform(2, 60) * 10).arg(uniform(2, 60) * 10);
        case 5: return QStringLiteral("%1寸").arg(QStringList{"4分", "6分", "1", "1.2", "1.5", "2"}.at(uniform(0, 5)));
        case 6: return QStringLiteral("%1kg").arg(uniform(1, 50));
        default: return QStringLiteral("%1型").arg(QChar('A' + uniform(0, 25))) + QString::number(uniform(10, 999));
        }
    }

    // A list price, to the fen.
    QString price()
    {
        // Four bands chosen by one uniform draw: 10% from 5 to 100 fen, 40% from 100 to 5000, 40%
        // from 5000 to 100000, and 10% a multiple of ten fen from 10000 to 999990. For example, a
        // draw of 4321 in the last band gives 43210 fen.
        const double r = unit();
        qint64 fen = 0;
        if (r < 0.1)
            fen = uniform(5, 100);
        else if (r < 0.5)
            fen = uniform(100, 5000);
        else if (r < 0.9)
            fen = uniform(5000, 100000);
        else
            fen = qint64(uniform(1000, 99999)) * 10;
        return Money::FormatFen(fen);
    }

    // 55% a whole number from 1 to 20, 25% a multiple of five up to 200, 10% a multiple of a
    // hundred up to 2000, and the last 10% one of a fixed set of fractional amounts, some with
    // three decimals.
    QString quantity()
    {
        const double r = unit();
        if (r < 0.55)
            return QString::number(uniform(1, 20));
        if (r < 0.8)
            return QString::number(uniform(2, 40) * 5);
        if (r < 0.9)
            return QString::number(uniform(1, 20) * 100);
        static const char* const fractions[] = {"0.5", "1.5", "2.5", "0.125", "3.75", "12.8", "0.25", "7.5", "1.05"};
        return QString::fromLatin1(pick(fractions));
    }

    std::mt19937_64& rng() { return m_rng; }

private:
    std::mt19937_64 m_rng;
};

// The columns are NOT NULL: an empty text must go in as "", not as null.
QString text(const QString& s) { return s.isNull() ? QStringLiteral("") : s; }

// On failure returns false and leaves the driver's message in *error, so error must not be null;
// callers stop at the first failed statement.
bool exec(QSqlQuery& query, QString* error)
{
    if (query.exec())
        return true;
    *error = query.lastError().text();
    return false;
}

bool prepare(QSqlQuery& query, const QString& sql, QString* error)
{
    if (query.prepare(sql))
        return true;
    *error = query.lastError().text();
    return false;
}

} // namespace

namespace DataGenerator {

// Stops at the first failure with its message in *error; the commit is reached only after every
// insert and both rebuilds succeed.
bool Generate(const Options& options, Result* result, QString* error)
{
    QElapsedTimer timer;
    timer.start();
    if (!Schema::PrepareDataFolder(options.dataFolder, error))
        return false;
    QSqlDatabase db = ADOHelper::Database();
    {
        // Only a successful count above zero refuses the folder; a failed count query lets
        // generation go ahead.
        QSqlQuery count(db);
        if (count.exec(QStringLiteral("select count(*) from tb_DeliveryMain")) && count.next()
            && count.value(0).toLongLong() > 0) {
            *error = QStringLiteral("数据库中已有送货单，请指定一个新的数据目录。");
            return false;
        }
    }
    // For the bulk insert, SQLite keeps its journal in memory and skips syncing to disk; the
    // journal mode is set back to DELETE after the commit.
    QSqlQuery pragma(db);
    pragma.exec(QStringLiteral("PRAGMA journal_mode = MEMORY"));
    pragma.exec(QStringLiteral("PRAGMA synchronous = OFF"));

    Generator g(options.seed);
    // All inserts below run inside this transaction and are committed once, at the end.
    Transaction transaction;
    if (!transaction.isActive()) {
        *error = transaction.errorText();
        return false;
    }

    QSqlQuery q(db);
    // Pick lists.
    if (!prepare(q, QStringLiteral("insert into tb_ProductUnit(Name) values(?)"), error))
        return false;
    for (const char* u : kUnits) {
        q.bindValue(0, QString::fromUtf8(u));
        if (!exec(q, error))
            return false;
    }
    if (!prepare(q, QStringLiteral("insert into tb_Remark(Name) values(?)"), error))
        return false;
    for (const char* r : kRemarks) {
        q.bindValue(0, QString::fromUtf8(r));
        if (!exec(q, error))
            return false;
    }

    // A few accounts besides admin, all with the empty password.
    const QString emptyHash = PasswordHash::Hash(QString());
    const QStringList userNames = {QStringLiteral("zhangsan"), QStringLiteral("lisi"), QStringLiteral("wangwu"),
                                   QStringLiteral("zhaoliu")};
    const QStringList realNames = {QStringLiteral("张三"), QStringLiteral("李四"), QStringLiteral("王五"),
                                   QStringLiteral("赵六")};
    // The first account, index 0, gets the admin power text; the rest are ordinary users, and all
    // are marked valid.
    if (!prepare(q, QStringLiteral("insert into tb_User(UserName,RealName,PWD,Power,Status) values(?,?,?,?,?)"), error))
        return false;
    for (int i = 0; i < userNames.size(); ++i) {
        q.bindValue(0, userNames.at(i));
        q.bindValue(1, realNames.at(i));
        q.bindValue(2, emptyHash);
        q.bindValue(3, i == 0 ? QStringLiteral("管理员") : QStringLiteral("普通用户"));
        q.bindValue(4, QStringLiteral("有效"));
        if (!exec(q, error))
            return false;
    }
    // The names written as the creator of each note, with the admin's real name first.
    const QStringList creators = QStringList{QStringLiteral("系统管理员")} + realNames;

    // Products: unique names, as the product window keeps them.
    QVector<Product> products;
    products.reserve(options.products);
    {
        QSet<QString> names;
        if (!prepare(q, QStringLiteral("insert into tb_Product(Code,Name,Unit,Price,Remark) values(?,?,?,?,?)"), error))
            return false;
        int serial = 0;
        // Names are drawn until enough distinct ones exist; a duplicate draw still uses up random
        // numbers and simply loops again.
        while (products.size() < options.products) {
            const Word& material = g.pick(kMaterials);
            const Word& item = g.pick(kItems);
            QString name = QString::fromUtf8(material.text) + QString::fromUtf8(item.text) + QLatin1Char(' ') + g.sizeText();
            // Uniqueness is checked case-insensitively, so names that differ only in the case of
            // Latin letters count as the same.
            if (names.contains(name.toLower()))
                continue;
            names.insert(name.toLower());
            Product p;
            p.name = name;
            p.unit = QString::fromUtf8(g.pick(kUnits));
            p.price = g.price();
            p.remark = g.unit() < 0.15 ? QString::fromUtf8(g.pick(kRemarks)) : QString();
            // The code is the material and item initials plus a running number that counts
            // accepted products only. For example, the third product made from 镀锌 and 螺母 gets
            // DXLM3.
            q.bindValue(0, QString::fromLatin1(material.initials) + QString::fromLatin1(item.initials)
                               + QString::number(++serial));
            q.bindValue(1, p.name);
            q.bindValue(2, p.unit);
            q.bindValue(3, p.price);
            q.bindValue(4, text(p.remark));
            if (!exec(q, error))
                return false;
            products.append(p);
        }
    }

    // Customers.
    QVector<Customer> customers;
    customers.reserve(options.customers);
    {
        QSet<QString> names;
        if (!prepare(q, QStringLiteral("insert into tb_Customer(Code,CustomerName,CustomerRealName,CustomerPhone,"
                                       "CustomerAddress) values(?,?,?,?,?)"),
                     error))
            return false;
        int serial = 0;
        int attempts = 0;
        while (customers.size() < options.customers) {
            const Word& city = g.pick(kCities);
            const Word& firm = g.pick(kFirms);
            QString name = QString::fromUtf8(city.text) + QString::fromUtf8(firm.text)
                           + QString::fromUtf8(g.pick(kTrades)) + QString::fromUtf8(g.pick(kSuffixes));
            // Past a few thousand names the combinations thin out; branches follow.
            if (names.contains(name) && ++attempts > 20)
                name += QStringLiteral("（%1分店）").arg(++serial);
            // A plain duplicate is skipped. Once 21 duplicates come in a row, the name gets a
            // branch suffix with a serial never used before, so it passes this check and attempts
            // resets below.
            if (names.contains(name))
                continue;
            attempts = 0;
            names.insert(name);
            Customer c;
            c.name = name;
            c.realName = g.personName();
            c.phone = g.unit() < 0.7 ? g.mobile()
                                      : QStringLiteral("0%1-%2").arg(g.uniform(20, 999)).arg(g.uniform(2000000, 89999999));
            c.address = QString::fromUtf8(city.text) + QStringLiteral("市") + QString::fromUtf8(g.pick(kDistricts))
                        + QString::fromUtf8(g.pick(kRoads)) + QString::number(g.uniform(1, 388)) + QStringLiteral("号");
            // The customer code is the city and firm initials plus the customer's 1-based
            // position, so a first customer built from 广州 and 华兴 is GZHX1.
            q.bindValue(0, QString::fromLatin1(city.initials) + QString::fromLatin1(firm.initials)
                               + QString::number(customers.size() + 1));
            q.bindValue(1, c.name);
            q.bindValue(2, c.realName);
            q.bindValue(3, c.phone);
            q.bindValue(4, c.address);
            if (!exec(q, error))
                return false;
            customers.append(c);
        }
    }

    // Notes, stored in date order as they would have been written.
    const QDateTime now = options.now.isValid() ? options.now : Clock::Now();
    const QDateTime start = now.addYears(-options.years);
    const qint64 span = start.secsTo(now);
    // Each note gets one random offset in seconds, anywhere from start to now, both ends
    // inclusive.
    QVector<qint64> offsets(options.notes);
    for (qint64& o : offsets)
        o = std::uniform_int_distribution<qint64>(0, span)(g.rng());
    // Sorting makes note numbers, which carry n, rise with the note's date. The time of day is
    // redrawn below, so within one day the numbers do not follow the clock.
    std::sort(offsets.begin(), offsets.end());

    QSqlQuery main(db);
    QSqlQuery detail(db);
    if (!prepare(main, QStringLiteral("insert into tb_DeliveryMain(DeliveryNO,DeliveryDate,CustomerName,CustomerRealName,"
                                      "CustomerPhone,CustomerAddress,TotalMoney,TotalMoneyBig,Remark,CreateRealName)"
                                      " values(?,?,?,?,?,?,?,?,?,?)"),
                 error))
        return false;
    if (!prepare(detail, QStringLiteral("insert into tb_DeliveryDetail(\"index\",DeliveryNO,Product,ProUnit,Price,Num,"
                                        "SubTotal,Remark,Money9,Money8,Money7,Money6,Money5,Money4,Money3,Money2,Money1)"
                                        " values(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                 error))
        return false;

    qint64 lineCount = 0;
    for (int n = 0; n < options.notes; ++n) {
        QDateTime when = start.addSecs(offsets.at(n));
        // Working hours, now and then a note saved with the time left at midnight.
        const QTime time = g.unit() < 0.01 ? QTime(0, 0) : QTime(g.uniform(7, 19), g.uniform(0, 59), g.uniform(0, 59));
        when = QDateTime(when.date(), time);
        // The number is the date as yyMMdd followed by n + 1 padded to seven digits, so the 42nd
        // note ends in 0000042. The padding matches the DeliveryNOBeginNum written at the end.
        const QString number = when.date().toString(QStringLiteral("yyMMdd"))
                               + QStringLiteral("%1").arg(n + 1, 7, 10, QLatin1Char('0'));
        // skewed raises a uniform draw to the given power before scaling. With 1000 customers, a
        // draw of 0.5 gives 0.5^2.5 ≈ 0.177, which is customer 176, so half of all notes go to the
        // first 18 percent of the list.
        const Customer& c = customers.at(g.skewed(int(customers.size()), 2.5));
        // One to fifty lines, about ten on average.
        const int lines = 1 + std::min(49, int(std::pow(g.unit(), 4.4) * 50));
        qint64 total = 0;
        // For example, a draw of 0.5 gives 0.5^4.4 ≈ 0.047, which times 50 truncates to 2, so the
        // note has 3 lines. A draw of 0.9 gives about 0.63, so 32 lines. The mean of u^4.4 is
        // 1/5.4, hence about ten lines on average.
        for (int i = 1; i <= lines; ++i) {
            // Products are skewed harder than customers (power 3), so a small head of the
            // catalogue fills most lines.
            const Product& p = products.at(g.skewed(int(products.size()), 3.0));
            const QString quantity = g.quantity();
            QString price = p.price;
            const double deal = g.unit();
            if (deal < 0.05) { // small parts sold by the thousand are priced to the thousandth of a yuan
                price = QStringLiteral("0.%1").arg(g.uniform(50, 999), 3, 10, QLatin1Char('0'));
            } else if (deal < 0.2) { // a negotiated price
                // Integer arithmetic on the parsed list price: 1234 fen at 90 gives 111060 / 100 =
                // 1110 fen. The max keeps a tiny price from dropping to zero.
                qint64 fen = 0;
                Money::ParseFen(price, &fen);
                price = Money::FormatFen(std::max<qint64>(1, fen * g.uniform(85, 99) / 100));
            }
            // Quantity and price go through Money's decimal parsing. The line amount, the stored
            // quantity and the stored price are each turned into fen and formatted, and total adds
            // up the line amounts in fen.
            Money::Decimal q, pr;
            Money::ParseDecimal(quantity, &q);
            Money::ParseDecimal(price, &pr);
            qint64 amount = 0, num = 0, priceFen = 0;
            Money::MultiplyToFen(q, pr, &amount);
            Money::ToFen(q, &num);
            Money::ToFen(pr, &priceFen);
            total += amount;
            const QString subTotal = Money::FormatFen(amount);
            // The index column counts lines from 1 within each note.
            detail.bindValue(0, i);
            detail.bindValue(1, number);
            detail.bindValue(2, p.name);
            detail.bindValue(3, p.unit);
            detail.bindValue(4, Money::FormatFen(priceFen));
            detail.bindValue(5, Money::FormatFen(num));
            detail.bindValue(6, subTotal);
            detail.bindValue(7, text(g.unit() < 0.1 ? p.remark : QString()));
            // Money9 to Money1 are bound in column order while places are read from index 8 down
            // to 0, so Money1 takes kMoneyDigitPlaces[0].
            for (int k = 0; k < 9; ++k)
                detail.bindValue(8 + k, text(MyHelper::MoneyDigitAt(subTotal, MyHelper::kMoneyDigitPlaces[8 - k])));
            if (!exec(detail, error))
                return false;
        }
        lineCount += lines;
        // The main row goes in after its lines because TotalMoney and its capitals need the summed
        // total.
        main.bindValue(0, number);
        main.bindValue(1, when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        main.bindValue(2, c.name);
        main.bindValue(3, c.realName);
        main.bindValue(4, c.phone);
        main.bindValue(5, c.address);
        main.bindValue(6, Money::FormatFen(total));
        main.bindValue(7, MyHelper::MoneyToCapitals(total));
        main.bindValue(8, text(g.unit() < 0.1 ? QString::fromUtf8(g.pick(kRemarks)) : QString()));
        // skewed(5, 1.5) favours the front of creators: a draw of 0.5 gives 0.354 × 5, which is
        // index 1.
        main.bindValue(9, creators.at(g.skewed(int(creators.size()), 1.5)));
        if (!exec(main, error))
            return false;
    }

    // The search texts the program writes with each note.
    if (!NoteSearch::Repair(db, error) || !LastPrices::Rebuild(db, error))
        return false;
    // The commit happens only after the search and price rebuilds succeed, so a failed rebuild
    // leaves none of this committed.
    if (!transaction.commit()) {
        *error = transaction.errorText();
        return false;
    }
    // The journal mode goes back to DELETE once the bulk load is committed, and ANALYZE refreshes
    // SQLite's statistics on the new data for the query planner.
    pragma.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    pragma.exec(QStringLiteral("ANALYZE"));

    // The next number follows on from the generated ones.
    const QString section = QStringLiteral("Main");
    IniHelper::WriteString(section, QStringLiteral("DeliveryNOPreCustom"), QString());
    IniHelper::WriteString(section, QStringLiteral("DeliveryNOPreDate"), QStringLiteral("-1"));
    // The next number starts right after the last generated one: with 200000 notes it is 0200001,
    // in the same seven-digit form as the number suffixes.
    IniHelper::WriteString(section, QStringLiteral("DeliveryNOBeginNum"),
                           QStringLiteral("%1").arg(options.notes + 1, 7, 10, QLatin1Char('0')));

    // result is optional; a null pointer only skips these counts.
    if (result) {
        result->notes = options.notes;
        result->lines = lineCount;
        result->products = int(products.size());
        result->customers = int(customers.size());
        result->milliseconds = timer.elapsed();
    }
    return true;
}

} // namespace DataGenerator
