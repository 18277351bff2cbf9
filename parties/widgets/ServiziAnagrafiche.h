#pragma once
// What the subjects' subsystem offers the others: the subject lists of the grids
// (with the display names the body's settings ask for) and their shared copy, and
// the look-up of one subject through the picker seam, the member import of the
// body coded KUVAS and the calls of the member-register web service.

#include "common/run/ServiziSottosistemi.h"

class ServiziAnagrafiche : public ServiziCliFor {
  public:
    QVector<VoceCliFor> CliFor(db::Connection& c) override;
    QByteArray FirmaCliFor(db::Connection& c) override;
    void SvuotaCacheCliFor() override;
    void AggiornaCacheCliFor() override;
    // The member import of the body coded KUVAS.
    bool AggiornaIscrittiKUVAS() override;
    // The member-register web service: a claVendamo for the body makes each call.
    bool InserisciPagamento(const QString& CFEnte, const claVendamoPagamento& Pagamento,
                            const QString& Travaso, QString& IdPagamento) override;
    bool AggiornaPagamentoContabilizzato(const QString& CFEnte, const QString& Travaso,
                                         bool FlAbbuono) override;
    bool EliminaPagamento(const QString& CFEnte, const QString& Travaso, Amount Importo) override;
    bool EliminaQuotaContabilizzata(const QString& CFEnte, const QString& Travaso, qint32 CliFor) override;
    // The registry's writes, by the subject engine (claCliFor).
    int AggiornaProvinceCliFor(db::Connection& c) override;
    void ImpostaContoCliFor(db::Connection& c, int CliFor, int Mastro, int Conto, int Partita) override;
};

// Installs the look-up "claCliFor.Cerca" (common/run/Anagrafiche.h) and the
// registry window, as a window and as the subject picker.
void RegistraAnagrafiche();
