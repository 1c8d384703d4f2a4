/*
 * Declares the tile cell of a sideways recipe row, which holds one recipe thumbnail and is
 * refilled for each row from that row's teaser list and index path.
 */
#pragma once

#include "model/ModelTypes.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/TableViewCell.h"

class VelRecipeThumbnail;
class VelThumbnailHost;

// One tile of a sideways recipe row.
class VelRecipeCell : public TableViewCell {
    Q_OBJECT
public:
    static constexpr auto kReuseIdentifier = "RecipeCell";

    VelRecipeCell(const RecipeTeaserListPtr &items, VelThumbnailHost *host);
    VelRecipeThumbnail *recipeThumbnail() const { return m_recipeThumbnail; }

    void updateRecipeCellInfoWithDetails(const RecipeTeaserListPtr &items, const IndexPath &indexPath);

private:
    VelRecipeThumbnail *m_recipeThumbnail;
};
