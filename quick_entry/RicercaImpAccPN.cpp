// The pickers of the quick entry's commitment and assessment detail: the search set
// up by column, side, kind and causal; the chosen commitment or assessment rows
// filled into the detail; the accounts derived from a chosen financial or economic
// account; the partita di giro pairing; the list of the rows already referred to.

#include "quick_entry/DocumentoPNFatt.h"
#include "quick_entry/ValoriRigaPN.h"

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/claPdcEP.h"
#include "charts/claPdcF.h"
#include "common/db/Db.h"
#include "common/run/Anagrafiche.h"
#include "common/run/Errors.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/Dates.h"
#include "lookups/claRicerche.h"
#include "shell/claAbilitazioni.h"

using namespace Qt::StringLiterals;

namespace {

using ValoriRigaPN::flag;
using ValoriRigaPN::importo;
using ValoriRigaPN::intero;
using ValoriRigaPN::testo;

// The cell gets the Amount object itself rather than a number or text, so what is stored is the
// same exact type that the sums in caricaUna work with.
QVariant valoreImporto(const Amount& a) {
    return QVariant::fromValue(a);
}

// A QDate becomes the stored text form, and an invalid one becomes an empty string. A value of
// another type, such as a date already held as text, passes through toString as it is.
QString dataTesto(const QVariant& v) {
    if (v.userType() == QMetaType::QDate)
        return v.toDate().isValid() ? Date::toStored(v.toDate()) : QString();
    return v.toString();
}

// Every value of a row, to put the row back as it was.
QVariantMap istantanea(const GridRow& r, const QStringList& colonne) {
    // Columns the row has no cell for are left out of the map, so ripristina can walk the map
    // without asking again which cells exist.
    QVariantMap m;
    for (const QString& k : colonne)
        if (r.hasCell(k)) m.insert(k, r.value(k));
    return m;
}

// Writes back just the cells whose value differs from the snapshot, so untouched cells get no
// needless setValue. The map holds cell values; marks, locks and disabled states are outside it.
void ripristina(GridRow& r, const QVariantMap& m) {
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (!GridBuffer::sameValue(r.value(it.key()), it.value())) r.setValue(it.key(), it.value());
}

}  // namespace

const QString DocumentoPNFatt::kMarcaTipo = u"Tipo"_s;
const QString DocumentoPNFatt::kMarcaRigaIVA = u"RigaIVA"_s;

QString DocumentoPNFatt::TipoRiga(const GridRow& r) const {
    const QString m = r.mark(u"TipoImpAcc"_s, kMarcaTipo).toString();
    return m.isEmpty() ? testo(r, u"TipoImpAcc"_s) : m;
}

QString DocumentoPNFatt::TestoTipo(const QString& tipo) {
    // The table is built once, on the first call. A code that is not in it, the empty one
    // included, gives an empty text.
    static const QHash<QString, QString> testi = {{u"I"_s, u"Impegno"_s},
                                                  {u"A"_s, u"Accertamento"_s},
                                                  {u"L"_s, u"Liquidazione"_s},
                                                  {u"R"_s, u"Registrazione"_s},
                                                  {u"LC"_s, u"Liquidazione Competenza"_s},
                                                  {u"LR"_s, u"Liquidazione Residua"_s},
                                                  {u"RC"_s, u"Registrazione Competenza"_s},
                                                  {u"RR"_s, u"Registrazione Residua"_s}};
    return testi.value(tipo);
}

void DocumentoPNFatt::ImpostaTipoImpAcc(GridRow& r, const QString& tipo) {
    // Reduces the kind to its side: I, L, LC and LR give I; A, R, RC and RR give A; an empty kind
    // gives an empty side. A new kind that belongs to the commitment side and does not start with
    // L must be added here, or it would fall to A.
    const QString lato = tipo.startsWith(u'L') || tipo == u"I" ? u"I"_s : tipo.isEmpty() ? QString() : u"A"_s;
    if (testo(r, u"TipoImpAcc"_s) != lato) r.setValue(u"TipoImpAcc"_s, lato);
    // An empty kind stores a null mark, so TipoRiga falls back to the cell instead of answering
    // with the previous kind.
    r.setMark(u"TipoImpAcc"_s, kMarcaTipo, tipo.isEmpty() ? QVariant() : QVariant(tipo));
}

// --- opening a picker ---------------------------------------------------------------------------

void DocumentoPNFatt::CercaImpAcc(GridRow r, const QString& colonna, Tasto tasto, bool singola) {
    if (!r.isValid()) return;
    // Taken before the try block so that the catch below can reach it. It joins the detail and
    // cost centre columns with the description cells, which the branches below also write.
    const QVariantMap prima =
        istantanea(r, ColonneImpAcc() + ColonneRigheCdC() +
                          QStringList{u"DesPdcF"_s, u"DesPdcEP"_s, u"DesPdcFPdG"_s, u"DesPdcEPPdG"_s,
                                      u"DesCliForPdG"_s, u"DesCdC"_s});
    try {
        const claEsercizio& es = Globale::Esercizio();
        // Band 1 is the cost centre split under a commitment or assessment row. It has a single
        // picker, for DesCdC, and its limits come from the parent row.
        if (r.band() == 1) {
            if (colonna != u"DesCdC") return;
            GridRow testa = r.parent();
            // FlMovCdC is copied to the parent by ImpostaContiDaPdcEP from its economic account.
            // Until an account that allows cost centres is set there, this picker does not open.
            if (!flag(testa.value(u"FlMovCdC"_s))) return;
            QVariantMap a{{u"HelpTipo"_s, u"TabCdC"_s}};
            if (intero(testa.value(u"CodUPB"_s)) != 0) a[u"CodUPB"_s] = intero(testa.value(u"CodUPB"_s));
            // Text in the cell counts as something typed to search for while no third level code
            // is set. Once a code is there, the text is the description of the chosen centre and
            // must not narrow the search.
            if (intero(r.value(u"CodCdC3"_s)) == 0 && !testo(r, u"DesCdC"_s).isEmpty())
                a[u"Ricerca"_s] = testo(r, u"DesCdC"_s);
            if (r.mark(u"DesCdC"_s, u"Marca"_s).toString() == u"I") {
                // Only the centres of the commitment row's own split, at the levels chosen.
                QString on;
                // The deepest level already filled decides the join, and the levels above it are
                // matched too. With CodCdC1 = 2, CodCdC2 = 5 and CodCdC3 = 0 the join is on CdC2
                // and CdC1. With all three at zero no restriction is added.
                if (intero(r.value(u"CodCdC3"_s)) != 0)
                    on = u"TabCdC.CdC3 = ImpegniRigheCdC.CodCdC3 AND TabCdC.CdC2 = ImpegniRigheCdC.CodCdC2 "
                         u"AND "
                         u"TabCdC.CdC1 = ImpegniRigheCdC.CodCdC1"_s;
                else if (intero(r.value(u"CodCdC2"_s)) != 0)
                    on = u"TabCdC.CdC2 = ImpegniRigheCdC.CodCdC2 AND TabCdC.CdC1 = ImpegniRigheCdC.CodCdC1"_s;
                else if (intero(r.value(u"CodCdC1"_s)) != 0)
                    on = u"TabCdC.CdC1 = ImpegniRigheCdC.CodCdC1"_s;
                if (!on.isEmpty()) {
                    a[u"SqlWhereAgg"_s] = u"SELECT TabCdC.* FROM TabCdC RIGHT JOIN ImpegniRigheCdC ON ("_s +
                                          on + u") WHERE Anno = ? AND NumReg = ? AND Progressivo = ?"_s;
                    // These values fill the three placeholders of the query by position: year,
                    // commitment number, row number. Keep both lists in the same order.
                    a[u"SqlWhereAggValori"_s] =
                        QVariantList{Globale::Run().AnnoCorrente, intero(testa.value(u"ImpAcc"_s)),
                                     intero(testa.value(u"Progressivo"_s))};
                }
            }
            const auto s = Seams::pickers().pick(Conti::Ricerche, a);
            // A closed picker, or a choice without a third level code, leaves the row as it was. A
            // centre is accepted at its lowest level, and all three codes are then written
            // together.
            if (!s || intero(s->value(u"CodCdC3"_s)) == 0) return;
            for (const char16_t* k : {u"CodCdC1", u"CodCdC2", u"CodCdC3"})
                r.setValue(QString::fromUtf16(k), intero(s->value(QString::fromUtf16(k))));
            if (r.hasCell(u"DesCdC"_s)) r.setValue(u"DesCdC"_s, s->value(u"Descrizione"_s));
            return;
        }

        // Both forms are needed below: the full kind chooses the list to show, while the side
        // decides between commitments and assessments.
        const QString tipo = TipoRiga(r);
        const bool accertamento = testo(r, u"TipoImpAcc"_s) == u"A";
        const bool nuovo = flag(r.value(u"Nuovo"_s));
        if (colonna == u"ImpAcc") {
            if (tipo.isEmpty()) {
                Seams::prompt().info(u"Selezionare il tipo di documento"_s);
                return;
            }
            QVariantMap a;
            a[u"StatoImpegno"_s] = u"X"_s;
            a[u"NumReg"_s] = intero(r.value(u"ImpAcc"_s));
            // An upper limit on the registration date, so that the document does not refer to
            // something registered after it. The residue case below may replace it with an earlier
            // date.
            a[u"DataMax"_s] = DataReg;
            const int anno = Globale::Run().AnnoCorrente;
            // The causal sets the default residue filter: empty when it moves both competence and
            // residues, N for competence alone, S for residues alone. The kind of the row may
            // override it further down.
            if (causale.FlMovComp && causale.FlMovRes) {
                a[u"FlagResiduo"_s] = QString();
            } else if (causale.FlMovComp) {
                a[u"FlagResiduo"_s] = u"N"_s;
            } else if (causale.FlMovRes) {
                // For residues the date splits the rows. Variations on an existing row and the
                // kinds LC and RC start from 1 January of the current year; the others stop at the
                // end of the year before. With a current year of 2024 that is a DataMin of
                // 01/01/2024 or a DataMax of 31/12/2023.
                if ((flag(r.value(u"VarRes"_s)) && !nuovo) || tipo == u"LC" || tipo == u"RC")
                    a[u"DataMin"_s] = u"01/01/"_s + QString::number(anno);
                else
                    a[u"DataMax"_s] = u"31/12/"_s + QString::number(anno - 1);
                a[u"FlagResiduo"_s] = u"S"_s;
            }
            // Once the header has a party, the list is limited to it. With an empty header the
            // choice itself supplies the party, in caricaUna.
            if (CliFor != 0) a[u"CliFor"_s] = CliFor;
            if (tasto == Tasto::F10 || tasto == Tasto::F11) a[u"FlChiuso"_s] = true;
            // The list has to be rebuilt from the grid before it is passed on, because
            // ListaImpAccs just copies what the last rebuild left.
            AggiornaImpAccs();
            a[u"ImpAccs"_s] = ListaImpAccs();
            // Sets the three search values of a liquidation or registration list together. It
            // replaces the FlagResiduo taken from the causal, so it has to be called after that
            // choice.
            auto lq = [&](bool competenza, const QString& residuo, const QString& lista) {
                a[u"FlCompetenza"_s] = competenza;
                a[u"FlagResiduo"_s] = residuo;
                a[u"HelpTipo"_s] = lista;
            };
            if (!accertamento) {
                if (tipo == u"L")
                    lq(true, u"N"_s, u"ImpegniLQ"_s);
                else if (tipo == u"LC")
                    lq(true, tasto == Tasto::F10 ? u"S"_s : u"N"_s, u"ImpegniLQ"_s);
                else if (tipo == u"LR")
                    lq(false, u"S"_s, u"ImpegniLQ"_s);
                else if (tasto == Tasto::F11)
                    lq(true, u"S"_s, u"ImpegniLQ"_s);
                else
                    a[u"HelpTipo"_s] = u"ImpegniPN"_s;
            } else {
                if (tipo == u"R")
                    lq(true, u"N"_s, u"AccertamentiLQ"_s);
                else if (tipo == u"RC")
                    lq(true, u"S"_s, u"AccertamentiLQ"_s);
                else if (tipo == u"RR")
                    lq(false, u"S"_s, u"AccertamentiLQ"_s);
                else
                    a[u"HelpTipo"_s] = u"AccertamentiPN"_s;
            }
            // Several rows may be picked at once when the caller did not ask for a single one and
            // the row is not a new commitment. CaricaImpAcc then spreads them over added rows.
            a[u"SelMulti"_s] = !singola && !nuovo;
            const auto s = Seams::pickers().pick(Conti::Ricerche, a);
            if (!s) return;
            // A single choice comes back as NumReg, a multiple one as the list SelRighe, so either
            // of them is enough to go on.
            if (intero(s->value(u"NumReg"_s)) != 0 || !s->value(u"SelRighe"_s).toList().isEmpty())
                (void)CaricaImpAcc(r, *s);
        } else if (colonna == u"DesPdcF") {
            // The financial account can be chosen by hand on a new commitment or assessment. An
            // existing one brings its account with it in caricaUna.
            if (!nuovo) return;
            QVariantMap a{{u"HelpTipo"_s, u"PdcF"_s}, {u"Tipo"_s, accertamento ? u"E"_s : u"U"_s}};
            // The typed text is passed as a search while no chapter is set; after that the cell
            // shows the description of the chosen account.
            if (intero(r.value(u"Capitolo"_s)) == 0 && !testo(r, u"DesPdcF"_s).isEmpty())
                a[u"Ricerca"_s] = testo(r, u"DesPdcF"_s);
            const auto s = Seams::pickers().pick(Conti::Ricerche, a);
            if (!s) return;
            const QString t = s->value(u"Tipo"_s).toString();
            // An answer that is neither expense (U) nor income (E) is dropped before any cell is
            // written.
            if (t != u"U" && t != u"E") return;
            r.setValue(u"Tipo"_s, t);
            for (const char16_t* k : {u"Titolo", u"Categoria", u"Capitolo", u"Voce"})
                r.setValue(QString::fromUtf16(k), intero(s->value(QString::fromUtf16(k))));
            r.setValue(u"Natura"_s, QString());
            r.setValue(u"Natura"_s, s->value(u"Natura"_s).toString());
            if (r.hasCell(u"DesPdcF"_s)) r.setValue(u"DesPdcF"_s, s->value(u"DescrizioneExt"_s).toString());
            // The order matters: both calls read the account codes just written, and the pairing
            // also reads Natura. Calling them before the cells are filled would work on the
            // previous account.
            ImpostaContiDaPdcF(r);
            AbbinaPartitaGiro(r);
        } else if (colonna == u"DesPdcFPdG") {
            if (!Globale::Ente().FlPdG) return;
            // The counterpart sits on the opposite side: an assessment looks for an expense
            // account, U, and a commitment for an income one, E. This is the reverse of the choice
            // made for DesPdcF above.
            const QVariantMap a{{u"HelpTipo"_s, u"PdcF"_s},
                                {u"Tipo"_s, accertamento ? u"U"_s : u"E"_s},
                                {u"Natura"_s, u"D"_s}};
            const auto s = Seams::pickers().pick(Conti::Ricerche, a);
            if (!s) return;
            const QString t = s->value(u"Tipo"_s).toString();
            if (t != u"U" && t != u"E") return;
            r.setValue(u"PdGTipo"_s, t);
            // The counterpart cells carry the same names with a prefix, so Titolo goes to
            // PdGTitolo and Voce to PdGVoce. The row's own account is not touched.
            for (const char16_t* k : {u"Titolo", u"Categoria", u"Capitolo", u"Voce"})
                r.setValue(u"PdG"_s + QString::fromUtf16(k), intero(s->value(QString::fromUtf16(k))));
        } else if (colonna == u"DesPdcEP") {
            QVariantMap a{{u"HelpTipo"_s, u"PdcEP"_s}};
            if (intero(r.value(u"Partita"_s)) == 0 && !testo(r, u"DesPdcEP"_s).isEmpty())
                a[u"Ricerca"_s] = testo(r, u"DesPdcEP"_s);
            // With a financial account on the row, the list is limited to the economic accounts
            // linked to it. Without one, the whole chart can be searched.
            if (!testo(r, u"Tipo"_s).isEmpty() && intero(r.value(u"Capitolo"_s)) != 0) {
                // Only the accounts linked to the row's financial account.
                a[u"SqlWhereAgg"_s] =
                    u"Tipo = ? AND Titolo = ? AND Categoria = ? AND Capitolo = ? AND Voce = ?"_s;
                a[u"SqlWhereAggValori"_s] = QVariantList{
                    testo(r, u"Tipo"_s), intero(r.value(u"Titolo"_s)), intero(r.value(u"Categoria"_s)),
                    intero(r.value(u"Capitolo"_s)), intero(r.value(u"Voce"_s))};
                a[u"SelMulti"_s] = true;
            }
            const auto s = Seams::pickers().pick(Conti::Ricerche, a);
            if (!s || intero(s->value(u"Partita"_s)) == 0) return;
            // Checked before the codes are written, so a refused account leaves the previous one
            // on the row. ImpostaContiDaPdcEP makes the same check but zeroes the codes, since
            // there they are already in the cells.
            if (!s->value(u"FlMovFin"_s).toBool()) {
                Seams::prompt().warning(
                    u"Attenzione, il conto selezionato non è abilitato alla gestione finanziaria"_s);
                return;
            }
            for (const char16_t* k : {u"Mastro", u"Conto", u"Partita"})
                r.setValue(QString::fromUtf16(k), intero(s->value(QString::fromUtf16(k))));
            if (r.hasCell(u"DesPdcEP"_s)) r.setValue(u"DesPdcEP"_s, s->value(u"DescrizioneExt"_s).toString());
            RegolaAttivita(r, s->value(u"Flag"_s).toString());
            (void)ImpostaContiDaPdcEP(r);
        } else if (colonna == u"DesPdcEPPdG") {
            const auto s =
                Seams::pickers().pick(Conti::Ricerche, {{u"HelpTipo"_s, u"PdcEP"_s}, {u"FlagCF"_s, u"CF"_s}});
            if (!s || intero(s->value(u"Partita"_s)) == 0) return;
            for (const char16_t* k : {u"Mastro", u"Conto", u"Partita"})
                r.setValue(u"PdG"_s + QString::fromUtf16(k), intero(s->value(QString::fromUtf16(k))));
        } else if (colonna == u"DesCliForPdG") {
            if (!Globale::Ente().FlPdG) return;
            QVariantMap a{{u"HelpTipo"_s, u"Help"_s}};
            if (!testo(r, u"DesCliForPdG"_s).isEmpty()) a[u"Ricerca"_s] = testo(r, u"DesCliForPdG"_s);
            const auto s = Anagrafiche::ScegliCliFor(a);
            if (!s || intero(s->value(u"Codice"_s)) == 0) return;
            const int codice = intero(s->value(u"Codice"_s));
            // The cell shows name and code together, for example a party with code 120 ends in " -
            // 120". The code itself is kept in CliForPdG.
            if (r.hasCell(u"DesCliForPdG"_s))
                r.setValue(u"DesCliForPdG"_s,
                           s->value(u"RagSoc"_s).toString() + u" - "_s + QString::number(codice));
            r.setValue(u"CliForPdG"_s, codice);
            // A party that has its own economic account also sets the counterpart account. When it
            // has none, the account chosen before stays.
            if (intero(s->value(u"Partita"_s)) != 0)
                for (const char16_t* k : {u"Mastro", u"Conto", u"Partita"})
                    r.setValue(u"PdG"_s + QString::fromUtf16(k), intero(s->value(QString::fromUtf16(k))));
        }
        (void)es;
    } catch (const std::exception& e) {
        // The row as it was before the picker; the failure shown once.
        ripristina(r, prima);
        Errori::Confine(e, u"CercaImpAcc"_s);
    }
}

void DocumentoPNFatt::CancellaCodice(GridRow r, const QString& colonna) {
    if (!r.isValid()) return;
    // Empties the description cell, when the row has one, and sets the codes behind it to the
    // given zero value. Both have to go together, because the pickers take a text without a code
    // as something to search for.
    auto svuota = [&](const QString& cella, std::initializer_list<const char16_t*> codici,
                      const QVariant& zero) {
        if (r.hasCell(cella)) r.setValue(cella, QString());
        for (const char16_t* k : codici) r.setValue(QString::fromUtf16(k), zero);
    };
    // The accounts of a row that refers to an existing commitment or assessment are not cleared
    // here; for DesPdcF and DesPdcEP the row has to be a new one. The counterpart party can be
    // cleared on either.
    const bool nuovo = flag(r.value(u"Nuovo"_s));
    if (r.band() == 1) {
        if (colonna == u"DesCdC") svuota(u"DesCdC"_s, {u"CodCdC1", u"CodCdC2", u"CodCdC3"}, 0);
    } else if (colonna == u"DesPdcF" && nuovo) {
        // Tipo is a text and is emptied on its own, as the helper below writes a numeric zero to
        // its codes. An empty Tipo also makes ImpostaContiDaPdcF stop at once.
        r.setValue(u"Tipo"_s, QString());
        svuota(u"DesPdcF"_s, {u"Titolo", u"Categoria", u"Capitolo", u"Voce"}, 0);
    } else if (colonna == u"DesPdcEP" && nuovo) {
        svuota(u"DesPdcEP"_s, {u"Mastro", u"Conto", u"Partita"}, 0);
    } else if (colonna == u"DesCliForPdG") {
        svuota(u"DesCliForPdG"_s, {u"CliForPdG"}, 0);
    }
}

// --- a chosen commitment or assessment ----------------------------------------------------------

bool DocumentoPNFatt::DeterminazioneSbloccata(int anno, int numero) {
    try {
        db::Query q = cn().query(u"SELECT FlSblocca FROM Determinazioni WHERE Anno = ? AND NumReg = ?"_s,
                                 {anno, numero});
        // A determination that is not found sets no block, so the commitment can be taken.
        if (!q.next()) return true;
        return flag(q.value(0));
    } catch (const std::exception& e) {
        Errori::Confine(e, u"DeterminazioneSbloccata"_s);
        return true;
    }
}

bool DocumentoPNFatt::CaricaImpAcc(GridRow r, const QVariantMap& scelta) {
    try {
        const QVariantList righe = scelta.value(u"SelRighe"_s).toList();
        // Without SelRighe the choice is itself the row to load, into the row the picker was
        // opened on.
        if (righe.isEmpty()) {
            bool continua = true;
            return caricaUna(r, scelta, continua);
        }
        GridRow riga = r;
        for (int i = 0; i < righe.size(); ++i) {
            if (i > 0) {
                // A new row of the kind of the one filled before.
                const QString tipo = TipoRiga(riga);
                // The first chosen row fills the current row and each further one gets its own.
                // The kind must be set before caricaUna, which reads the side to pick the table
                // and the messages.
                GridRow n = NuovaRigaImpAcc();
                if (!n.isValid()) return false;
                ImpostaTipoImpAcc(n, tipo);
                // Tells the grid's listeners that the added row is now the active one before its
                // values are written.
                if (ImpAcc.events().activeRowChanged) ImpAcc.events().activeRowChanged(n);
                riga = n;
            }
            bool continua = true;
            // A refused row stops the whole run. With three rows chosen and the second refused,
            // the first stays filled and the third is not tried.
            if (!caricaUna(riga, righe.at(i).toMap(), continua)) return false;
        }
        return true;
    } catch (const std::exception& e) {
        Errori::Confine(e, u"CaricaImpAcc"_s);
        return false;
    }
}

// Fills one row from one chosen record. Checks that can refuse the record come first; then the
// codes, the accounts derived from them, and last the amounts, since the later steps read cells
// written by the earlier ones. Returns false when the record is refused.
bool DocumentoPNFatt::caricaUna(GridRow& r, const QVariantMap& s, bool& continua) {
    continua = true;
    const bool accertamento = testo(r, u"TipoImpAcc"_s) == u"A";
    const int numReg = intero(s.value(u"NumReg"_s));
    const int progressivo = intero(s.value(u"Progressivo"_s));
    const int anno = Globale::Run().AnnoCorrente;

    // The determination must allow the expense.
    if (Globale::Abilitazioni().BloccoDetermine() && !accertamento &&
        intero(s.value(u"Determinazione"_s)) > 0 &&
        !DeterminazioneSbloccata(intero(s.value(u"AnnoD"_s)), intero(s.value(u"Determinazione"_s)))) {
        Seams::prompt().message(
            u"Attenzione, l'Impegno selezionato è collegato ad una Determinazione che "
            u"richiede l'autorizzazione alla spesa!"_s,
            Buttons::Ok, Icon::Information);
        return false;
    }
    // A row deleted at another workstation since the list was shown is not taken.
    {
        // Income and expense rows live in separate tables, so the side chooses the query. The key
        // is the current year with the number and the row number.
        db::Query q =
            cn().query(accertamento ? u"SELECT 1 FROM AccertamentiRighe WHERE Anno = ? AND NumReg = ? "
                                      u"AND Progressivo = ?"_s
                                    : u"SELECT 1 FROM ImpegniRighe WHERE Anno = ? AND NumReg = ? AND "
                                      u"Progressivo = ?"_s,
                       {anno, numReg, progressivo});
        if (!q.next()) {
            Seams::prompt().warning(
                (accertamento ? u"Attenzione, l'Accertamento "_s : u"Attenzione, l'Impegno "_s) +
                QString::number(numReg) + u" riga "_s + QString::number(progressivo) +
                u" non esiste più: la riga non è stata modificata."_s);
            return false;
        }
    }

    // The mark is set before the write because the write raises events: whatever runs on them
    // already finds the number in the mark.
    r.setMark(u"ImpAcc"_s, u"Numero"_s, numReg);
    (void)r.write(u"ImpAcc"_s, numReg, GridWrite::WithEvents);

    // The header takes the party of the first chosen row.
    if (CliFor == 0 && intero(s.value(u"CliFor"_s)) != 0) PrendiCliFor(intero(s.value(u"CliFor"_s)));

    const bool nuovo = flag(r.value(u"Nuovo"_s));
    const QString tipo = testo(r, u"TipoImpAcc"_s);
    // The same commitment row (and liquidation) already in the detail.
    if (!nuovo) {
        // Two rows are the same when side, number, row number and the three liquidation references
        // agree. Commitment 15 row 1 liquidated under registrations 40 and 52 is therefore no
        // duplicate. A duplicate is not forbidden: the user is asked once, and the loop ends on a
        // yes.
        for (GridRow a : ImpAcc.topRows()) {
            if (a == r) continue;
            if (testo(a, u"TipoImpAcc"_s) == tipo && intero(a.value(u"ImpAcc"_s)) == numReg &&
                intero(a.value(u"Progressivo"_s)) == progressivo &&
                intero(a.value(u"NumRegPN"_s)) == intero(s.value(u"NumRegPN"_s)) &&
                intero(a.value(u"RigaPN"_s)) == intero(s.value(u"RigaPN"_s)) &&
                intero(a.value(u"AnnoPN"_s)) == intero(s.value(u"AnnoPN"_s))) {
                if (!Seams::prompt().yes(u"La riga selezionata è già presente nel dettaglio "
                                         u"Impegni/Accertamenti. Confermi?"_s))
                    return false;
                break;
            }
        }
    }

    r.setValue(u"FlPdG"_s, false);
    r.setValue(u"ImpAccRes"_s, intero(s.value(u"NumRegRes"_s)));
    // The financial account codes are among these and must be in the cells before
    // ImpostaContiDaPdcF, which reads them from the row.
    for (const char16_t* k : {u"NumRegPN", u"RigaPN", u"AnnoPN", u"Titolo", u"Categoria", u"Capitolo",
                              u"Voce", u"CliFor", u"Progressivo", u"CodCdR", u"CodUPB", u"IdCIG"})
        r.setValue(QString::fromUtf16(k), intero(s.value(QString::fromUtf16(k))));
    r.setValue(u"DataReg"_s, dataTesto(s.value(u"DataReg"_s)));
    r.setValue(u"FlResiduo"_s, s.value(u"FlResiduo"_s).toBool());
    // Completes the account key. With an empty Tipo the derivation below returns without setting
    // an economic account.
    r.setValue(u"Tipo"_s, s.value(u"Tipo"_s).toString());
    // The economic account that comes with the row's financial account, as when
    // an account is picked: without it the row's liquidation would be posted on
    // no account.
    ImpostaContiDaPdcF(r);
    r.setValue(u"ImpAcc"_s, numReg);
    // Cut to 100 characters; the same shortened text goes to the header when that is still blank,
    // so the first loaded row names the document.
    const QString descrizione = s.value(u"Descrizione"_s).toString().left(100);
    r.setValue(u"Descrizione"_s, descrizione);
    for (const char16_t* k : {u"Travaso", u"CIG", u"CUP"})
        r.setValue(QString::fromUtf16(k), s.value(QString::fromUtf16(k)).toString());
    r.setValue(u"AnnoComp"_s, s.value(u"AnnoComp"_s));
    if (Descrizione.trimmed().isEmpty()) {
        Descrizione = descrizione;
        if (TestataCambiata) TestataCambiata(u"Descrizione"_s);
    }

    const Amount importoScelto = GridBuffer::amountOf(s.value(u"Importo"_s));
    const Amount residuo = GridBuffer::amountOf(s.value(u"Residuo"_s));
    // The record is a liquidation when it has an amount of its own and a registration number.
    // Otherwise it is the commitment or assessment itself, and the amounts are worked out
    // differently.
    const bool liquidazione = !importoScelto.isZero() && intero(s.value(u"NumRegPN"_s)) != 0;
    if (!nuovo) {
        r.setValue(u"ImpegnatoAccertato"_s,
                   valoreImporto(GridBuffer::amountOf(s.value(u"ImpegnatoAccertato"_s))));
        if (liquidazione) {
            // A liquidation is already fully liquidated, so nothing is left to liquidate, and what
            // was paid is its amount less what is still open. With an amount of 300 and a residue
            // of 120, 180 has been paid.
            r.setValue(u"LiquidatoRegistrato"_s, valoreImporto(importoScelto));
            r.setValue(u"DaLiquidareRegistrare"_s, valoreImporto(Amount()));
            r.setValue(u"PagatoRiscosso"_s, valoreImporto(importoScelto - residuo));
        } else {
            const Amount liquidato = GridBuffer::amountOf(s.value(u"LiquidatoRegistrato"_s));
            r.setValue(u"LiquidatoRegistrato"_s, valoreImporto(liquidato));
            // Subtracts from the cell written just above, so that write must come first. With 1000
            // committed and 300 liquidated, 700 is left.
            r.setValue(u"DaLiquidareRegistrare"_s,
                       valoreImporto(importo(r, u"ImpegnatoAccertato"_s) - liquidato));
            r.setValue(u"PagatoRiscosso"_s,
                       valoreImporto(GridBuffer::amountOf(s.value(u"PagatoRiscosso"_s))));
        }
    }
    // On a residue the amount still to be liquidated can be edited. When the liquidated amount
    // reaches the committed one, for example 1000 of 1000, the VAT code is emptied.
    if (s.value(u"FlResiduo"_s).toBool()) {
        r.setCellLocked(u"DaLiquidareRegistrare"_s, false);
        if (importo(r, u"LiquidatoRegistrato"_s) >= importo(r, u"ImpegnatoAccertato"_s))
            r.setValue(u"CodIVA"_s, QVariant());
    }
    if (causale.FlMandato || causale.FlReversale) {
        const Amount totDoc = GridBuffer::amountOf(s.value(u"TotDoc"_s));
        // The amount to pay or collect comes from the first case that applies: the open part of a
        // liquidation, the document total of a registration, or what is liquidated and still to be
        // liquidated less what is paid. With 700 to liquidate, 300 liquidated and 100 paid the
        // last case gives 900.
        Amount daPagare;
        if (liquidazione)
            daPagare = residuo;
        else if (!totDoc.isZero() && intero(s.value(u"NumRegPN"_s)) != 0)
            daPagare = totDoc;
        else
            daPagare = importo(r, u"DaLiquidareRegistrare"_s) +
                       GridBuffer::amountOf(s.value(u"LiquidatoRegistrato"_s)) -
                       importo(r, u"PagatoRiscosso"_s);
        r.setValue(u"DaPagareRiscuotere"_s, valoreImporto(daPagare));
    }
    // Runs last, when codes and amounts are all in place. New rows are left out.
    if (!nuovo) CompletaRigaImpAcc(r, false);
    return true;
}

// --- the document's list ------------------------------------------------------------------------

void DocumentoPNFatt::AggiornaImpAccs() {
    // Rebuilt from nothing each time, so rows deleted or changed in the grid leave no old entry
    // behind.
    ImpAccs.RemoveAll();
    const int anno = Globale::Run().AnnoCorrente;
    for (GridRow r : ImpAcc.topRows()) {
        const QString lato = testo(r, u"TipoImpAcc"_s);
        // Left out are new rows, which do not refer to an existing number yet, rows without a side
        // and rows without a number.
        if (flag(r.value(u"Nuovo"_s)) || (lato != u"I" && lato != u"A") || intero(r.value(u"ImpAcc"_s)) == 0)
            continue;
        ImpAccs.Add(lato, anno, intero(r.value(u"ImpAcc"_s)), intero(r.value(u"Progressivo"_s)),
                    intero(r.value(u"AnnoPN"_s)), intero(r.value(u"NumRegPN"_s)));
    }
}

// Turns the entries into plain maps that can travel as a search argument. It shows the state of
// the last AggiornaImpAccs, which has to be called first after a change in the grid.
QVariantList DocumentoPNFatt::ListaImpAccs() const {
    QVariantList l;
    for (const auto& v : ImpAccs) {
        const claIA& a = *v;
        l << QVariantMap{{u"ImpAcc"_s, a.ImpAcc}, {u"Anno"_s, a.Anno},
                         {u"NumReg"_s, a.NumReg}, {u"Progressivo"_s, a.Progressivo},
                         {u"AnnoPN"_s, a.AnnoPN}, {u"NumRegPN"_s, a.NumRegPN}};
    }
    return l;
}

// --- accounts derived from a chosen account -----------------------------------------------------

void DocumentoPNFatt::RegolaAttivita(GridRow& r, const QString& flagConto) {
    // The activity applies when the year keeps separate activities and the account is flagged C or
    // R. A default of 0 means none is set, and the code already on the row stays.
    if (Globale::Esercizio().GestSep && (flagConto == u"C" || flagConto == u"R")) {
        r.setCellDisabled(u"CodSep"_s, false);
        if (AttivitaDefault != 0) r.setValue(u"CodSep"_s, AttivitaDefault);
    } else {
        // Disabling the cell is not enough: the code is emptied too, or the row would keep an
        // activity its new account does not take.
        r.setCellDisabled(u"CodSep"_s, true);
        r.setValue(u"CodSep"_s, QVariant());
    }
}

void DocumentoPNFatt::ImpostaContiDaPdcF(GridRow& r) {
    // Without a type and a chapter there is no account to start from, and the row is left alone.
    // The same holds when the account is not found in the chart.
    if (testo(r, u"Tipo"_s).isEmpty() || intero(r.value(u"Capitolo"_s)) == 0) return;
    claPdcF f;
    if (f.Cerca(testo(r, u"Tipo"_s), intero(r.value(u"Titolo"_s)), intero(r.value(u"Categoria"_s)),
                intero(r.value(u"Capitolo"_s)), intero(r.value(u"Voce"_s)),
                &cn()) != claPdcF::EsitoCerca::Trovato)
        return;
    claPdcEP ep;
    bool trovato = false;
    // A financial account that names its economic account in full is followed directly. If any of
    // the three codes is zero, the link is searched from the other side and accepted when exactly
    // one account matches, since with several the choice belongs to the user.
    if (f.Mastro != 0 && f.Conto != 0 && f.Partita != 0) {
        trovato = ep.Cerca(f.Mastro, f.Conto, f.Partita, &cn()) == claPdcEP::EsitoCerca::Trovato;
    } else {
        trovato = ep.CercaPdcF(f.Tipo, f.Titolo, f.Categoria, f.Capitolo, f.Voce, &cn()) ==
                  claPdcEP::EsitoCercaPdcF::Uno;
    }
    // The codes are written in any case, so a failed search replaces the account of a previous
    // choice rather than leaving it beside a financial account it does not belong to.
    if (!trovato) ep.Clear();
    r.setValue(u"Mastro"_s, ep.Mastro);
    r.setValue(u"Conto"_s, ep.Conto);
    r.setValue(u"Partita"_s, ep.Partita);
    if (r.hasCell(u"DesPdcEP"_s)) r.setValue(u"DesPdcEP"_s, trovato ? ep.DescrizioneExt : QString());
    RegolaAttivita(r, ep.Flag);
    // Reads the account back from the three cells, so it has to follow the writes above. It sets
    // the cost centre and VAT state of the row.
    if (trovato) (void)ImpostaContiDaPdcEP(r);

    // The header's party account, when empty, from the financial account's own.
    if (MastroCF == 0 && ContoCF == 0 && PartitaCF == 0) {
        // Starts from the economic account just found and prefers the party account named by the
        // financial one when all three of its codes are set. If that named account is not found,
        // the header stays empty.
        claPdcEP cf = ep;
        bool daConto = trovato;
        if (f.CFMastro != 0 && f.CFConto != 0 && f.CFPartita != 0)
            daConto = cf.Cerca(f.CFMastro, f.CFConto, f.CFPartita, &cn()) == claPdcEP::EsitoCerca::Trovato;
        // An account without a party flag cannot serve as the header's party account. The flag and
        // the residue setting are kept with the codes, so that the header describes one and the
        // same account.
        if (daConto && cf.Partita != 0 && !cf.FlagCF.isEmpty()) {
            MastroCF = cf.Mastro;
            ContoCF = cf.Conto;
            PartitaCF = cf.Partita;
            FlagCFConto = cf.FlagCF;
            FlMovResConto = cf.FlMovRes;
            if (TestataCambiata) TestataCambiata(u"PdcCF"_s);
        }
    }
}

// Applies the settings of the economic account already on the row: activity, cost centres, VAT.
// Returns true when the account is accepted, and false when there is none or it has been refused
// and cleared.
bool DocumentoPNFatt::ImpostaContiDaPdcEP(GridRow& r) {
    if (intero(r.value(u"Partita"_s)) == 0) return false;
    claPdcEP ep;
    const bool trovato = ep.Cerca(intero(r.value(u"Mastro"_s)), intero(r.value(u"Conto"_s)),
                                  intero(r.value(u"Partita"_s)), &cn()) == claPdcEP::EsitoCerca::Trovato;
    if (!trovato || !ep.FlMovFin) {
        Seams::prompt().warning(u"Attenzione, la partita '"_s + ep.DescrizioneExt +
                                u"' non prevede la gestione finanziaria!"_s);
        if (r.hasCell(u"DesPdcEP"_s)) r.setValue(u"DesPdcEP"_s, QString());
        // By now the codes are already in the cells, so refusing the account means taking them out
        // again together with the description.
        for (const char16_t* k : {u"Mastro", u"Conto", u"Partita"}) r.setValue(QString::fromUtf16(k), 0);
        return false;
    }
    RegolaAttivita(r, ep.Flag);
    r.setValue(u"FlMovCdC"_s, ep.FlMovCdC);
    r.setValue(u"FlIva"_s, ep.FlIva);
    // An account flagged for VAT takes no VAT code on the row: the cell is emptied and locked. For
    // other accounts the lock is removed, and the document's own FlIVA decides whether the cell is
    // enabled.
    if (ep.FlIva) {
        r.setValue(u"CodIVA"_s, QVariant());
        r.setCellLocked(u"CodIVA"_s, true);
    } else {
        r.setCellLocked(u"CodIVA"_s, false);
        r.setCellDisabled(u"CodIVA"_s, !FlIVA);
    }
    return true;
}

// --- the partita di giro pairing ----------------------------------------------------------------

void DocumentoPNFatt::AbbinaPartitaGiro(GridRow& r) {
    // Reset first, so that each early return below leaves the row unpaired, even if the account
    // chosen before had a pairing.
    r.setValue(u"FlPdG"_s, false);
    const claEnte& ente = Globale::Ente();
    // Three conditions must hold together: the account is of nature D, the causal moves
    // competence, and the body uses the automatic pairing.
    if (testo(r, u"Natura"_s) != u"D" || !causale.FlMovComp || !ente.FlPdG) return;
    claPdcF f;
    if (f.Cerca(testo(r, u"Tipo"_s), intero(r.value(u"Titolo"_s)), intero(r.value(u"Categoria"_s)),
                intero(r.value(u"Capitolo"_s)), intero(r.value(u"Voce"_s)),
                &cn()) != claPdcF::EsitoCerca::Trovato) {
        Seams::prompt().warning(u"Attenzione, conto finanziario errato!"_s);
        return;
    }
    // An account can opt out of the automatic pairing; then the user is not asked.
    if (f.FlNoPdGAuto) return;
    const bool accertamento = testo(r, u"TipoImpAcc"_s) == u"A";
    if (!Seams::prompt().yes(u"Il conto selezionato è una partita di giro e prevede l'abbinamento automatico "
                             u"fra Entrate ed Uscite.\nVuoi generare automanticamente un "_s +
                             (accertamento ? u"Impegno"_s : u"Accertamento"_s) +
                             u" sul conto selezionato?"_s))
        return;
    // Records the user's yes before the accounts are looked up. The returns below leave this flag
    // set and skip just the cells not yet filled.
    r.setValue(u"FlPdG"_s, true);
    claPdcF p;
    // The chosen account names its counterpart with a full key of its own, type included. The
    // codes written next are those of the record found.
    if (p.Cerca(f.PdGTipo, f.PdGTitolo, f.PdGCategoria, f.PdGCapitolo, f.PdGVoce, &cn()) !=
        claPdcF::EsitoCerca::Trovato)
        return;
    r.setValue(u"PdGTipo"_s, p.Tipo);
    r.setValue(u"PdGTitolo"_s, p.Titolo);
    r.setValue(u"PdGCategoria"_s, p.Categoria);
    r.setValue(u"PdGCapitolo"_s, p.Capitolo);
    r.setValue(u"PdGVoce"_s, p.Voce);
    claPdcEP ep;
    // The economic side takes two steps: first the economic account of the counterpart, then the
    // account paired with that one. The cells receive the second, so the two lookups cannot be
    // merged into one.
    if (ep.Cerca(p.Mastro, p.Conto, p.Partita, &cn()) != claPdcEP::EsitoCerca::Trovato) return;
    claPdcEP coppia;
    if (coppia.Cerca(ep.PdGMastro, ep.PdGConto, ep.PdGPartita, &cn()) != claPdcEP::EsitoCerca::Trovato)
        return;
    r.setValue(u"PdGMastro"_s, coppia.Mastro);
    r.setValue(u"PdGConto"_s, coppia.Conto);
    r.setValue(u"PdGPartita"_s, coppia.Partita);
}
