/*
 * Lets claTabPag split a document's amount into instalments and writes each as a line of text,
 * numbered from 1.
 */
#include "invoices_window/ScadenzeFattura.h"

#include "body/claTabPag.h"
#include "shell/Inizializza.h"

using namespace Qt::StringLiterals;

namespace ScadenzeFattura {

QString Testo(const QString& codPag, const QDate& data, const Amount& imponibile, const Amount& iva,
              const Amount& ivaSP) {
    if (!data.isValid() || codPag.isEmpty()) return {};
    // Split-payment VAT is taken off first: with 1000 taxable, 220 VAT and 220 split, the terms
    // are computed on 1000 and 0.
    claTabPag p;
    (void)p.CalcolaRate(codPag, data, imponibile, iva - ivaSP);
    if (p.FlAvvenuto) return {};
    static const char* const kTipi[] = {"Rim.Diretta", "Ri.Ba.", "MAV", "Bonifico"};
    QString testo;
    int numero = 0;
    for (const claTabPagRiga& rata : p) {
        QString tipo;
        // Codes 0 to 3 have fixed labels; higher ones index the payment modes, and a code beyond
        // those leaves the label empty.
        if (rata.TipEff >= 0 && rata.TipEff < 4)
            tipo = QString::fromLatin1(kTipi[rata.TipEff]);
        else if (rata.TipEff < Globale::ModalitaPagamento().size())
            tipo = Globale::ModalitaPagamento()[rata.TipEff].Descrizione;
        testo += u"Rata Nr "_s + QString::number(++numero) + u' ' + tipo + u" € "_s + rata.Importo.format(2) +
                 u' ' + rata.Scadenza.toString(u"dd/MM/yyyy"_s) + u"\r\n"_s;
    }
    return testo;
}

}  // namespace ScadenzeFattura
