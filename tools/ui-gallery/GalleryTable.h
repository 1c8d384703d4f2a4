/*
 * Supplies fixed sample data to the gallery's tables as both data source and delegate: three
 * sections of six rows, each section with a 32-point header. Cells are dequeued by the "CellID"
 * identifier and styled only when newly made, so a reused cell keeps its colours and font and only
 * its text is set again. Each header request builds a new view as wide as the table's current
 * frame.
 */
#pragma once

#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

// Sample rows for the gallery's tables: sections with headers, reused cells.
class GalleryTable : public TableViewDataSource, public TableViewDelegate {
public:
    int numberOfSectionsInTableView(TableView *) override { return 3; }
    int numberOfRowsInSection(TableView *, int) override { return 6; }
    TableViewCell *cellForRowAtIndexPath(TableView *t, const IndexPath &ip) override
    {
        TableViewCell *cell = t->dequeueReusableCellWithIdentifier(QStringLiteral("CellID"));
        if (!cell) {
            cell = new TableViewCell(QStringLiteral("CellID"));
            cell->setBackgroundColor(QColor(57, 64, 70));
            cell->textLabel()->setTextColor(QColor(190, 199, 218));
            cell->textLabel()->setFont(Fonts::font(QStringLiteral("Lato-Regular"), 16));
        }
        // Rows and sections are shown counting from 1; for example, row 0 of section 2 reads
        // "Recipe 1 of section 3".
        cell->textLabel()->setText(QStringLiteral("Recipe %1 of section %2").arg(ip.row + 1).arg(ip.section + 1));
        return cell;
    }
    std::optional<qreal> heightForHeaderInSection(TableView *, int) override { return 32; }
    View *viewForHeaderInSection(TableView *t, int section) override
    {
        auto *header = new View(QRectF(0, 0, t->frame().width(), 32));
        header->setBackgroundColor(QColor(59, 63, 71));
        auto *label = new Label(QRectF(10, 0, 300, 32), header);
        label->setText(QStringLiteral("SUBCATEGORY %1").arg(section + 1));
        label->setTextColor(Qt::white);
        label->setFont(Fonts::font(QStringLiteral("TitilliumWeb-Regular"), 18));
        return header;
    }
};
