/*
 * Finds a subject through the registry picker or by its code and copies its data into the
 * control's public fields. The picker gives a map of values by name, the look-up by code a
 * claCliFor, and each has its own assegna. An empty map serves as the reset, both in Clear and
 * after a code that is not found. Codice tells whether a subject is chosen, and so whether the
 * text shown is a name to search for.
 */
#include "parties/ucoCliFor.h"

#include "common/run/Anagrafiche.h"
#include "common/run/Seams.h"
#include "parties/claCliFor.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

ucoCliFor::ucoCliFor(QWidget* parent) : CampoRicerca(u"txtCliFor"_s, u"cmbCliFor"_s, parent) {
    setObjectName(u"ucoCliFor"_s);
}

void ucoCliFor::Clear() {
    pulisciTesto();
    assegna(QVariantMap{});
    // The category is an input, yet it goes too: the host has to set it again before the next
    // search.
    CatCF.clear();
}

void ucoCliFor::assegna(const QVariantMap& v) {
    // An empty choice (the field cleared, as every search of a window does) names
    // no key: nothing to look up.
    auto campo = [&](const char* k) { return v.isEmpty() ? QVariant() : v.value(QString::fromLatin1(k)); };
    auto testo = [&](const char* k) { return campo(k).toString(); };
    auto numero = [&](const char* k) { return campo(k).toInt(); };
    auto flag = [&](const char* k) { return campo(k).toBool(); };
    auto importo = [&](const char* k) {
        const QVariant x = campo(k);
        // A missing value, or one that is no Amount, counts as zero.
        return x.canConvert<Amount>() ? x.value<Amount>() : Amount();
    };
    Codice = numero("Codice");
    Categoria = testo("Categoria");
    RagSoc = testo("RagSoc");
    CodFisc = testo("CodFisc");
    Piva = testo("Piva");
    CodPag = testo("CodPag");
    FlProfessionista = flag("FlProfessionista");
    FlOrdine = flag("FlOrdine");
    CollProf = numero("CollProf");
    // The reset gives the same "0" the field starts with; a record that lacks the value gives an
    // empty text.
    Tributo = v.isEmpty() ? u"0"_s : testo("Tributo");
    Ritenuta = importo("Ritenuta");
    CassaPrevidenza = importo("CassaPrevidenza");
    INPS = importo("INPS");
    Mastro = numero("Mastro");
    Conto = numero("Conto");
    Partita = numero("Partita");
    Stato = testo("Stato");
    SoggettoFPA = flag("SoggettoFPA");
    NoteHelpDesk = testo("NoteHelpDesk");
    CuCodiceEP = testo("CuCodiceEP");
    CuCliForEP = numero("CuCliForEP");
    CuCodCatEP = testo("CuCodCatEP");
    IdPaese = testo("IdPaese");
}

void ucoCliFor::assegna(const claCliFor& s) {
    // The list of fields mirrors the overload above: a field added to just one of them would be
    // filled or stale depending on how the subject was found.
    Codice = s.Codice;
    Categoria = s.Categoria;
    RagSoc = s.RagSoc;
    CodFisc = s.CodFisc;
    Piva = s.Piva;
    CodPag = s.CodPag;
    FlProfessionista = s.FlProfessionista;
    FlOrdine = s.FlOrdine;
    CollProf = s.CollProf;
    Tributo = s.Tributo;
    Ritenuta = s.Ritenuta;
    CassaPrevidenza = s.CassaPrevidenza;
    INPS = s.INPS;
    Mastro = s.Mastro;
    Conto = s.Conto;
    Partita = s.Partita;
    Stato = s.Stato;
    SoggettoFPA = s.SoggettoFPA;
    NoteHelpDesk = s.NoteHelpDesk;
    CuCodiceEP = s.CuCodiceEP;
    CuCliForEP = s.CuCliForEP;
    CuCodCatEP = s.CuCodCatEP;
    IdPaese = s.IdPaese;
}

void ucoCliFor::Text(const QString& testo) {
    casella()->setText(testo);
}

void ucoCliFor::Cerca() {
    QVariantMap a{{u"HelpTipo"_s, u"Help"_s}, {u"flEP"_s, flEP}, {u"CatCF"_s, CatCF}};
    // A typed text with no subject chosen is the name the picker opens with.
    if (Codice == 0 && !Text().isEmpty()) a.insert(u"Ricerca"_s, Text());
    const std::optional<QVariantMap> s = Anagrafiche::ScegliCliFor(a);
    // A picker closed without a choice and a record with code 0 are treated alike: the control is
    // emptied.
    if (!s || s->value(u"Codice"_s).toInt() == 0) return Clear();
    assegna(*s);
    mostraScelta(s->value(u"RagSocExt"_s).toString());
}

bool ucoCliFor::Cerca(int codice) {
    claCliFor s;
    const bool trovato = s.Cerca(codice) == claCliFor::EsitoCerca::Trovato;
    if (trovato)
        assegna(s);
    else
        assegna(QVariantMap{});
    casella()->setText(trovato ? s.RagSocExt : QString());
    return trovato;
}

void ucoCliFor::Cancella() {
    Clear();
    FlCliFor = true;
}
