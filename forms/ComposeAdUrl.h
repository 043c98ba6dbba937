#pragma once

// STUB, to be replaced by the real composition of a promotional entry's web address (the
// configured host, the product name in place of "{App}", the program's version): the panel's
// promotional commands are written against this name.

#include "forms/AdItem.h"

#include <QString>

namespace Pellavo::Forms {

inline QString ComposeAdUrl(const AdItem& item)
{
    QString path = item.Url;
    path.replace(QStringLiteral("{App}"), QStringLiteral("Pellavo"), Qt::CaseInsensitive);
    return QStringLiteral("http://www.example.com") + path;
}

} // namespace Pellavo::Forms
