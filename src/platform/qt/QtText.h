#pragma once
// The program's GBK text at the edge of Qt: every text a widget shows or
// gives back goes through these two conversions.

#include <QString>

#include <string>

#include "support/TextEncoding.h"

namespace pricorne {

inline QString ToQString(const std::string& gbk)
{
    const std::string utf8 = AnsiToUtf8(gbk);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string FromQString(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

}  // namespace pricorne
