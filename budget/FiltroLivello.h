#pragma once
// The chart rows of each account level (0 titles, 1 categories, 2 chapters,
// 3 items, 4 chapters and items), as a condition appended to a statement on
// PianoDeiContiF; the figures and the residues of a level read the same rows.

namespace bilancio {

inline constexpr const char* kFiltroLivello[] = {
    " AND Titolo <> 0 AND Categoria = 0", " AND Categoria <> 0 AND Capitolo = 0",
    " AND Capitolo <> 0 AND Voce = 0",    " AND Voce <> 0",
    " AND (Capitolo <> 0 OR Voce <> 0)",
};

}  // namespace bilancio
