/*
 * Loads one row of TabPrestazioni into the object's fields and, when the body's FlGestFendri is
 * set, completes a further group of fields. Cerca tolerates single unreadable columns: they do not
 * change its answer. The further group comes last because it depends on TipoPrestazione and
 * DatiFPA, read just before; ImpostaCampiFendri then hands the object to a service, if there is
 * one.
 */
#include "body/claTabPrestazione.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/ServiziSottosistemi.h"

QString claTabPrestazione::CategoriaDaDatiFPA(const QString& dati) {
    static const QString apre = QStringLiteral("<Categoria>");
    static const QString chiude = QStringLiteral("</Categoria>");
    // A plain text search, not an XML parse: the first exact tag counts, and one with attributes
    // or other letter case is not found. "<Categoria>Base</Categoria>" gives "Base"; an empty
    // element gives an empty text, not the default.
    const int i = dati.indexOf(apre);
    if (i < 0) return QStringLiteral("Fendri");
    const int inizio = i + apre.size();
    const int j = dati.indexOf(chiude, inizio);
    // An element left unclosed names no category: the vendor's own line.
    return j < 0 ? QStringLiteral("Fendri") : dati.mid(inizio, j - inizio);
}

void claTabPrestazione::PulisciCampiFendri() {
    TipoPrestazione.clear();
    CodicePelmora.clear();
    CodiceSap4H.clear();
    CodiceMorvane.clear();
    DescrizionePelmora.clear();
    Applicativo.clear();
    CategoriaFPA.clear();
    FlPeriodoPelmora = IsDravenz = false;
    AnniPeriodoPelmora = 0;
}

// With the service present, the fields are left to it. Without it, an empty TipoPrestazione wipes
// the whole group, including what Cerca has just read into it; otherwise the values stay.
void claTabPrestazione::ImpostaCampiFendri() {
    if (ServiziInterna* interna = Servizi::di<ServiziInterna>())
        interna->ImpostazioneFendri(*this);
    else if (TipoPrestazione.isEmpty())
        PulisciCampiFendri();
}

void claTabPrestazione::Clear() {
    Codice.clear();
    Descrizione.clear();
    DescrizioneExt.clear();
    CodIVA.clear();
    CodIVASP.clear();
    Tipo.clear();
    TipoPrestazione.clear();
    DatiFPA.clear();
    Importo = Amount();
    Titolo = Categoria = Capitolo = Voce = Mastro = Conto = Partita = MastroCF = ContoCF = PartitaCF =
        CodCdR = 0;
    CodUPB = 0;
    CodSep = CodCdC1 = CodCdC2 = CodCdC3 = 0;
    PulisciCampiFendri();
}

claTabPrestazione::EsitoCerca claTabPrestazione::Cerca(const QString& codice) {
    try {
        // The connection given to the object comes first, then that of the open body. With
        // neither, the answer is Errore and the fields stay untouched.
        db::Connection* c = cn_ ? cn_ : Globale::Run().cnAzienda.get();
        if (!c) return EsitoCerca::Errore;
        auto q = c->query(QStringLiteral("SELECT * FROM TabPrestazioni WHERE Codice = ?"), {codice});
        if (!q.next()) {
            Clear();
            return EsitoCerca::NonTrovato;
        }
        // A column that cannot be read leaves its field and the filling goes on.
        auto testo = [&](const char* col, QString& f) {
            // The try is per column, so one failure does not stop the next reads. The field then
            // keeps the value it had, as Clear runs only when no row is found.
            try {
                f = q.text(QString::fromLatin1(col));
            } catch (const InfrastructureError&) {
            }
        };
        auto intero = [&](const char* col, auto& f) {
            try {
                // f is deduced as a reference, so the reference is stripped to cast to the field's
                // own type; one lambda thus serves integer fields of different widths.
                f = static_cast<std::remove_reference_t<decltype(f)>>(q.integer(QString::fromLatin1(col)));
            } catch (const InfrastructureError&) {
            }
        };
        testo("Codice", Codice);
        testo("Descrizione", Descrizione);
        // Built from the two fields above, so it must follow them: "A01" and "Visita" give "A01 -
        // Visita".
        DescrizioneExt = Codice + QStringLiteral(" - ") + Descrizione;
        try {
            Importo = q.amount(QStringLiteral("Importo"));
        } catch (const InfrastructureError&) {
        }
        testo("CodIVA", CodIVA);
        testo("CodIVASP", CodIVASP);
        testo("Tipo", Tipo);
        intero("Titolo", Titolo);
        intero("Categoria", Categoria);
        intero("Capitolo", Capitolo);
        intero("Voce", Voce);
        intero("Mastro", Mastro);
        intero("Conto", Conto);
        intero("Partita", Partita);
        intero("MastroCF", MastroCF);
        intero("ContoCF", ContoCF);
        intero("PartitaCF", PartitaCF);
        intero("CodCdR", CodCdR);
        intero("CodUPB", CodUPB);
        intero("CodSep", CodSep);
        intero("CodCdC1", CodCdC1);
        intero("CodCdC2", CodCdC2);
        intero("CodCdC3", CodCdC3);
        testo("TipoPrestazione", TipoPrestazione);
        testo("DatiFPA", DatiFPA);
        if (Globale::Ente().FlGestFendri) {
            testo("CodicePelmora", CodiceMorvane);
            testo("Applicativo", Applicativo);
            CategoriaFPA = CategoriaDaDatiFPA(DatiFPA);
            // Whatever the service throws is dropped: the row has been read, and the answer stays
            // Trovato.
            try {
                ImpostaCampiFendri();
            } catch (...) {
            }
        }
        return EsitoCerca::Trovato;
    } catch (const InfrastructureError&) {
        return EsitoCerca::Errore;
    }
}
