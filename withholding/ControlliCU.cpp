// The checks of a gathered CU certificate before its file is written or its
// certificates printed: the body's data, then every payee in collection order.
// Every finding is one line of the result; an empty result lets the certificate
// go. A few payee fields that follow from the others are completed on the way
// (the same values on every run, so a second run finds the same lines).

#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "withholding/claCU.h"

#include <exception>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

const QString kFine = u"\r\n"_s;

// Blanks count as missing: a field of three spaces is reported like an empty one.
bool vuoto(const QString& s) {
    return s.trimmed().isEmpty();
}

bool tra(int valore, std::initializer_list<int> ammessi) {
    for (int a : ammessi)
        if (a == valore) return true;
    return false;
}

// The match is exact, including case and blanks, so " 1" is not "1". A caller that wants to be
// tolerant trims first.
bool tra(const QString& valore, std::initializer_list<const char16_t*> ammessi) {
    for (const char16_t* a : ammessi)
        if (valore == QStringView(a)) return true;
    return false;
}

// The exceptional-events codes of the body a year allows; nullopt: any.
bool eventoEnteAmmesso(int anno, int codice) {
    // The year here is the income year: ElaboraCU passes annoTracciato - 1, so layout 2025 is
    // checked by case 2024. Years without a case accept any code, and 0 passes in each year
    // listed.
    switch (anno) {
        case 2016:
            return tra(codice, {0, 1, 3, 6});
        case 2017:
            return tra(codice, {0, 1, 3, 8});
        case 2018:
            return tra(codice, {0, 1, 5});
        case 2019:
            return tra(codice, {0, 1, 3});
        case 2020:
            return tra(codice, {0, 1, 15});
        case 2021:
            return tra(codice, {0, 1, 99});
        case 2022:
            return tra(codice, {0, 1, 2, 99});
        case 2023:
        case 2024:
            return tra(codice, {0, 1, 99});
        default:
            return true;
    }
}

// Compares text and has no entry for an empty code, so the caller asks only when the field is
// filled. Unlike the body's check, a year without a case is held to the default list. In 2020 "15"
// passes and "3" is refused.
bool eventoPercipienteAmmesso(int anno, const QString& codice) {
    switch (anno) {
        case 2019:
            return tra(codice, {u"1", u"3"});
        case 2020:
            return tra(codice, {u"1", u"15"});
        case 2021:
            return tra(codice, {u"1", u"99"});
        case 2022:
            return tra(codice, {u"1", u"2", u"99"});
        case 2023:
        case 2024:
            return tra(codice, {u"1", u"99"});
        default:
            return tra(codice, {u"1", u"2", u"3", u"4", u"6", u"8"});
    }
}

// The point-6 code given to amounts not subject to withholding that carry none.
int codiceNonSoggetti(int anno, bool ivaORitenuta) {
    // The first threshold that fits decides, so the order of the tests matters: 2018 fails the
    // first two and gives 7, 2022 with VAT or withholding gives 21 and without them 24. From 2016
    // on, each code returned here is one that codiceAmmesso accepts for the same year; the two
    // must change together, or a completed row would be refused a few lines later.
    if (anno < 2016) return 3;
    if (anno <= 2017) return 6;
    if (anno <= 2019) return 7;
    if (anno == 2020) return ivaORitenuta ? 7 : 12;
    if (anno <= 2023) return ivaORitenuta ? 21 : 24;
    return ivaORitenuta ? 21 : 25;
}

// Whether a point-6 code is allowed in the year, and the closing text of its finding.
bool codiceAmmesso(int anno, int codice, QString& chiusura) {
    // Set before the switch so that each branch leaves a usable ending. It closes the parenthesis
    // the caller opened before the payee's name.
    chiusura = u")"_s;
    switch (anno) {
        case 2018:
            return tra(codice, {0, 1, 5, 6, 7});
        case 2019:
            // The range leaves out 2, 3 and 4: code 9 passes, code 4 does not.
            return codice == 0 || codice == 1 || (codice >= 5 && codice <= 11);
        case 2020:
            return codice == 0 || codice == 1 || (codice >= 5 && codice <= 13);
        case 2021:
        case 2022:
        case 2023:
            chiusura = u") Codici ammessi: 2, 4, 6, 8, 9, 13, 14, 21, 22, 23, 24"_s;
            if (anno == 2021) return tra(codice, {0, 2, 4, 6, 8, 9, 13, 14, 21, 22, 23, 24});
            if (anno == 2022) return tra(codice, {0, 2, 4, 6, 8, 9, 13, 14, 15, 21, 22, 23, 24});
            return tra(codice, {0, 2, 4, 6, 8, 9, 13, 14, 15, 20, 21, 22, 23, 24});
        case 2024:
            chiusura = u") Codici ammessi: 2, 4, 6, 8, 9, 13, 14, 15, 16, 17, 20, 21, 22, 23, 25, 26"_s;
            return tra(codice, {0, 2, 4, 6, 8, 9, 13, 14, 15, 16, 17, 20, 21, 22, 23, 25, 26});
        default:
            return tra(codice, {0, 1, 2, 5, 6, 7});
    }
}

const QString kAnnotazioneSospesi =
    u"AA - Tributi sospesi: alla ripresa della riscossione il contribuente è tenuto autonomamente al "
    u"versamento dei tributi oggetto di sospensione con le modalità previste dal provvedimento di ripresa"_s;

// Adds one line for each finding and goes on, so that one run shows everything there is to correct
// on the body.
void controllaEnte(const claCU& cu, int anno, QString& esito) {
    auto riga = [&](const QString& t) { esito += t + kFine; };
    if (vuoto(cu.CodiceFiscale)) riga(u"Codice Fiscale dell'Ente mancante!"_s);
    if (!Globale::ControllaCodiceFiscale(cu.CodiceFiscale.trimmed()))
        riga(u"Codice Fiscale dell'Ente errato!"_s);
    if (vuoto(cu.Denominazione)) riga(u"Denominazione dell'Ente mancante!"_s);
    if (vuoto(cu.Comune)) riga(u"Comune dell'Ente mancante!"_s);
    if (vuoto(cu.Provincia)) riga(u"Provincia dell'Ente mancante!"_s);
    if (vuoto(cu.RappCodiceFiscale)) riga(u"Codice fiscale del rappresentante dell'Ente mancante!"_s);
    if (!Globale::ControllaCodiceFiscale(cu.RappCodiceFiscale.trimmed()))
        riga(u"Codice Fiscale del rappresentante legale errato!"_s);
    if (vuoto(cu.RappCognome)) riga(u"Cognome del rappresentante dell'Ente mancante!"_s);
    if (vuoto(cu.RappNome)) riga(u"Nome del rappresentante dell'Ente mancante!"_s);
    if (cu.RappCarica == 0) riga(u"Carica del rappresentante dell'Ente mancante!"_s);
    if (!eventoEnteAmmesso(anno, cu.EventiEcz)) riga(u"Codice evento eccezionale dell'Ente errato!"_s);
    if (vuoto(cu.CodiceAttivita)) riga(u"Codice dell'attività dell'Ente mancante!"_s);
    // The signature belongs to the year after the income: for anno 2024 it must be dated 2025. The
    // validity test comes first, so a missing date gives one line and not two.
    if (!cu.DataFirma.isValid())
        riga(u"Data della firma mancante!"_s);
    else if (cu.DataFirma.year() != anno + 1)
        riga(u"Anno della firma errato!"_s);
    // The intermediary is optional. Its code and the commitment's date are checked only once a
    // code has been entered.
    if (!vuoto(cu.CodiceFiscaleIntermediario)) {
        if (!Globale::ControllaCodiceFiscale(cu.CodiceFiscaleIntermediario.trimmed()))
            riga(u"Codice Fiscale dell'intermediario errato!"_s);
        if (!cu.DataImpegno.isValid())
            riga(u"Data dell'impegno dell'intermediario mancante!"_s);
        else if (cu.DataImpegno.year() < 2022)
            riga(u"Data dell'impegno errata!"_s);
    }
}

// Checks one payee and completes some of its fields, which is why d is not const. A completion
// must come before the check that reads it: Codice is filled before codiceAmmesso looks at it.
void controllaDettaglio(claCUDettaglio& d, int anno, QString& esito) {
    // Three ways to name the payee in a finding. Trimming removes the blanks left by empty parts,
    // so a company with no surname or first name shows just its Denominazione. The third adds the
    // fiscal code, because it is used where the name itself may be missing.
    const QString completo = (d.Cognome + u' ' + d.Nome + u' ' + d.Denominazione).trimmed();
    const QString unito = (d.Cognome + u' ' + d.Nome + d.Denominazione).trimmed();
    const QString persona = (d.Cognome + u' ' + d.Nome + u' ' + d.CodiceFiscale).trimmed();
    auto riga = [&](const QString& t, const QString& nome) { esito += t + u" ("_s + nome + u')' + kFine; };

    if (d.Anno == 0) riga(u"Anno del dettaglio mancante!"_s, completo);
    if (vuoto(d.Causale)) riga(u"Causale del dettaglio mancante!"_s, completo);
    if (vuoto(d.CodiceFiscale)) riga(u"Codice fiscale del dettaglio mancante!"_s, completo);
    if (!Globale::ControllaCodiceFiscale(d.CodiceFiscale.trimmed())) riga(u"Codice Fiscale errato!"_s, unito);
    // An empty Denominazione marks a natural person, who then needs a name, sex and birth data.
    // The gathering fills it for the other payees.
    if (vuoto(d.Denominazione)) {
        // The surname is reported only when the first name is missing too. With both empty the
        // payee gets two lines, this one and the next.
        if (vuoto(d.Cognome) && vuoto(d.Nome)) riga(u"Cognome del dettaglio mancante!"_s, persona);
        if (vuoto(d.Nome)) riga(u"Nome del dettaglio mancante!"_s, persona);
        if (vuoto(d.Sesso)) riga(u"Sesso del dettaglio mancante!"_s, persona);
        if (vuoto(d.ComuneNascita)) riga(u"Comune di nascita del dettaglio mancante!"_s, persona);
        // A date before 1900 is treated as if none had been given.
        if (!d.DataNascita.isValid() || d.DataNascita.year() < 1900)
            riga(u"Data di nascita del dettaglio mancante!"_s, persona);
    }
    // A residence is not required, but one that is given needs its code from 2015 on.
    if (!vuoto(d.Comune) && vuoto(d.CodiceComune) && anno > 2014)
        riga(u"Codice comune del dettaglio mancante!"_s, completo);
    if (d.ImportoLordo.isZero()) riga(u"Importo lordo del dettaglio mancante!"_s, completo);
    if (d.ImportoLordo < Amount()) riga(u"Importo lordo del dettaglio con importo negativo!"_s, unito);
    // Equal amounts mean that nothing is subject to withholding, so no taxable amount or tax is
    // expected. With 1000 gross and 200 not subject both are required; with 1000 and 1000 neither
    // is.
    if (d.ImportoLordo != d.ImportoNS) {
        if (d.ImponibileRA.isZero()) riga(u"Imponibile RA del dettaglio mancante!"_s, completo);
        if ((d.ImportoRA + d.ImportoRI).isZero())
            riga(u"Importo ritenuta del dettaglio mancante!"_s, completo);
    }
    // Only a missing code is filled, so a code from the registrations is kept and a second run
    // changes nothing. For anno 2024, 100 not subject with no VAT and no withholding gives 25.
    if (!d.ImportoNS.isZero() && d.Codice == 0)
        d.Codice = codiceNonSoggetti(anno, !d.ImportoIVA.isZero() || !d.ImportoRA.isZero());
    // One such payee stops the whole certificate, since a single finding is enough to block it.
    if (d.Causale == u"N"_s)
        esito +=
            u"La procedura non gestisce le causali 'N' relative alle attività sportive dilettantistiche! ("_s +
            d.Cognome + u' ' + d.Nome + d.Denominazione + u')' + kFine;
    // The data of the social-security body are required only when the payee has contributions; an
    // amount on the Ente's side alone does not bring them in.
    if (!d.ImportoINPS.isZero()) {
        d.TipoRapportoEP = u"09"_s;
        if (d.CodiceFiscaleEP.isEmpty() || !Globale::ControllaCodiceFiscale(d.CodiceFiscaleEP.trimmed()))
            riga(u"Codice fiscale dell'Ente di Previdenza mancante o errato!"_s, unito);
        if (d.DenominazioneEP.isEmpty()) riga(u"Denominazione dell'Ente di Previdenza mancante!"_s, unito);
        if (d.CodiceEP.isEmpty()) {
            riga(u"Codice dell'Ente di Previdenza mancante!"_s, unito);
        } else if (d.CodiceEP == u"2"_s) {
            // The category is checked against the list that belongs to the body's code. A code
            // other than "2", "4" or "5" gets no category check.
            if (!tra(d.CodiceCategoriaEP, {u"N", u"O", u"P", u"Q", u"R", u"S", u"T", u"U"}))
                riga(u"Categoria di appartenenza ENPAM mancante o errata!"_s, unito);
        } else if (d.CodiceEP == u"5"_s) {
            if (!tra(d.CodiceCategoriaEP, {u"W", u"Z"}))
                riga(u"Categoria di appartenenza INPS mancante o errata!"_s, unito);
        } else if (d.CodiceEP == u"4"_s) {
            // This code has a single category, so it is written and not asked for.
            d.CodiceCategoriaEP = u"V"_s;
        }
        if (d.ImportoINPS_Dovuto.isZero()) riga(u"Importo dovuto all'Ente di Previdenza mancante!"_s, unito);
    }
    if (anno >= 2016) {
        // The result "ZO" no longer equals "Z", so repeating the checks leaves it alone.
        if (d.Causale == u"Z"_s) d.Causale = u"ZO"_s;
        QString chiusura;
        if (!codiceAmmesso(anno, d.Codice, chiusura))
            esito += u"Codice dei dati fiscali (casella 6) errato! ("_s + unito + chiusura + kFine;
        // An empty category is accepted. The comparison uses a trimmed copy and leaves the payee's
        // field as it was.
        const QString categoria = d.CatParticolari.trimmed();
        if (anno == 2024 && !categoria.isEmpty() &&
            !tra(categoria, {u"B", u"C", u"D", u"E", u"F", u"G", u"H", u"K", u"L", u"T1", u"T2", u"T3", u"T4",
                             u"Z", u"Z2", u"Z3", u"Z4"}))
            esito += u"Codice categoria particolare errato! (vedi tabella G) ("_s + unito +
                     u") Codici ammessi: B, C, D, E, F, G, H, K, L, T1, T2, T3, T4, Z, Z2, Z3, Z4"_s + kFine;
        if (!d.EventiEcz.isEmpty()) {
            if (!eventoPercipienteAmmesso(anno, d.EventiEcz))
                riga(u"Codice evento eccezionale errato!"_s, unito);
            // Any filled event code replaces the payee's notes with this text, whatever the notes
            // held before.
            d.Annotazioni = kAnnotazioneSospesi;
        }
    }
}

}  // namespace

// Checks the body first and then the payees. An exception ends the walk: the lines found so far
// stay and the error is added to them, so the result cannot be empty after a failure.
QString claCU::Controlli(int Anno) {
    QString esito;
    try {
        controllaEnte(*this, Anno, esito);
        for (const auto& d : Dettagli) controllaDettaglio(*d, Anno, esito);
    } catch (const std::exception& e) {
        // An error of the checks is itself a finding: the callers then write nothing.
        const QString testo = u"Errore: "_s + QString::fromUtf8(e.what());
        Seams::prompt().error(testo);
        esito += testo + kFine;
    }
    return esito;
}
