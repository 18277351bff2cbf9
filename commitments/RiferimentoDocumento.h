#pragma once
// A link to a commitment or assessment row, or to a payment or collection
// order: the year, the series (orders only), the number and the row (commitment
// and assessment rows only). A number of 0 is no link.

struct RiferimentoDocumento {
    int Anno = 0;
    int Serie = 0;
    int Numero = 0;
    int Progressivo = 0;

    bool vuoto() const { return Numero == 0; }
    bool operator==(const RiferimentoDocumento&) const = default;
};
