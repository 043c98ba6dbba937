#pragma once

// The small field on the panel that shows the type-to-find query: a magnifier and the text
// on a dark rounded plate, its text reddish when nothing matches. Shown only while a query
// is typed.

#include <QString>
#include <QWidget>

namespace Pellavo::Forms {

class FindField final : public QWidget
{
public:
    explicit FindField(QWidget* parent);

    /** Shows the text (hides the field when it is empty) and sizes the field to it. */
    void SetQuery(const QString& query, bool hasMatch);
    const QString& Query() const { return mQuery; }
    bool HasMatch() const { return mHasMatch; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString mQuery;
    bool mHasMatch = true;
};

} // namespace Pellavo::Forms
