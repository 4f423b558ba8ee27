#pragma once
#include <QString>

// The criteria keys both statistics windows share (section Main of Config.ini): a
// criterion switched off in one window starts switched off in the other.
namespace StatSettings {

inline const QString kShowStyle = QStringLiteral("StatShowStyle");
inline const QString kDeliveryDate = QStringLiteral("StatDeliveryDate");
inline const QString kDeliveryNO = QStringLiteral("StatDeliveryNO");
inline const QString kCustomerName = QStringLiteral("StatCustomerName");
inline const QString kCreateRealName = QStringLiteral("StatCreateRealName");

// Display styles in the order of the style list; 0 shows figures, the rest charts.
enum ShowStyle { Figures = 0, Bar, Pie, Line, Area, Point, StyleCount };

// The stored style, 0 when absent or out of range.
int ShowStyle();
void SetShowStyle(int style);
// A criterion switch (one of the keys above), true when absent.
bool Switch(const QString& key);
void SetSwitch(const QString& key, bool on);

} // namespace StatSettings
