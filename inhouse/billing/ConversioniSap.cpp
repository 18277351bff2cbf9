// The conversions of a customer's and an invoice's data into the values of the
// vendor's ERP: cleaned names, payment and tax codes, posting keys, the cost
// centre or internal order of a service, the first due date.

#include "body/claTabIvaCod.h"
#include "body/claTabPag.h"
#include "body/claTabPrestazione.h"
#include "common/run/Seams.h"
#include "common/values/TestoEtichettato.h"
#include "inhouse/billing/claFendriFatt.h"

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

// Marks an optional tag left empty, so that callers of LeggiTagDatiFPA can tell it from the empty
// text returned for an error.
const QString claFendriFatt::kCampoVuoto = u"<*@CampoVuoto@*>"_s;

// Adds no separator, so each text has to bring its own line end.
void claFendriFatt::AggiungiWarning(const QString& testo) {
    Warnings += testo;
}

// Gives upper-case letters, digits and, unless stretto, the listed signs and the space; accented
// letters lose their accent and whatever else is left is dropped. "Società N°1 & C." gives
// "SOCIETA N1 & C.", or "SOCIETAN1C" with stretto. The apostrophe is not among the signs, so it
// goes in both cases.
QString claFendriFatt::FiltraCaratteri(const QString& testo, bool stretto) {
    static const QString segni = u"$%&()*+-/:;<=>?_,. \"`"_s;
    static const std::array<std::pair<QString, QChar>, 10> accentate{{
        {u"èéêëÈÉÊË"_s, u'E'},
        {u"àáâãäåÄÁÂÀÃÅ"_s, u'A'},
        {u"ìíîïÌÍÎÏ"_s, u'I'},
        {u"ðòóôõöÒÓÔÕÖ"_s, u'O'},
        {u"ùúûüÙÚÛÜ"_s, u'U'},
        {u"çÇ"_s, u'C'},
        {u"ñÑ"_s, u'N'},
        {u"ýÿÝŸ"_s, u'Y'},
        {u"šŠ"_s, u'S'},
        {u"žŽ"_s, u'Z'},
    }};
    QString out;
    out.reserve(testo.size());
    for (const QChar c : testo) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')) {
            out += c;
        } else if (u >= u'a' && u <= u'z') {
            out += QChar(char16_t(u - u'a' + u'A'));
        } else if (segni.contains(c)) {
            if (!stretto) out += c;
        } else {
            for (const auto& [lettere, base] : accentate)
                if (lettere.contains(c)) {
                    out += base;
                    break;
                }
        }
    }
    return out;
}

// Runs through the whole table in order, each entry working on the text left by those before, so
// moving an entry can change the result. "COLLEGIO DEI GEOMETRI E DEI GEOMETRI LAUREATI" first
// becomes "COLL. DEI GEOMETRI E DEI GEOMETRI LAUREATI" and then "COLL. GEOM.". The match is
// case-sensitive and expects upper case.
QString claFendriFatt::AbbreviaRagSoc(const QString& nome) {
    static const std::array<std::pair<const char16_t*, const char16_t*>, 35> voci{{
        {u"ORDINE", u"ORD."},
        {u"DELLA PROVINCIA", u"PROV."},
        {u"COLLEGIO", u"COLL."},
        {u"GEOMETRI E GEOMETRI LAUREATI", u"GEOM."},
        {u"DEI GEOMETRI E DEI GEOMETRI LAUREATI", u"GEOM."},
        {u"CONSIGLIO NAZIONALE", u"CONS. NAZ."},
        {u"DEI PERITI INDUSTRIALI E DEI P. I. LAUREATI", u"PER. IND."},
        {u"CONSIGLIO DELL'ORDINE", u"CONS. ORD."},
        {u"DEGLI ARCHITETTI P.P.C.", u"ARCHITETTI"},
        {u"ASSISTENTI SOCIALI", u"ASS. SOC."},
        {u"DEI CONSULENTI DEL LAVORO CONSIGLIO PROVINCIALE", u"CONS. LAV. PROV."},
        {u"DEI DOTTORI COMMERCIALISTI E DEGLI ESPERTI CONTABILI", u"DOTT. COMM. E.C."},
        {u"DEI MEDICI VETERINARI", u"VETERINARI"},
        {u"ASSOCIAZIONE", u"ASS."},
        {u"CONSIGLIO", u"CONS."},
        {u"DEGLI INGEGNERI", u"ING."},
        {u"DEI PERITI AGRARI E DEI P. A.", u"PER. AGRAGRI"},
        {u"FONDAZIONE", u"FOND."},
        {u"DEI DOTTORI COMMERCIALISTI", u"DOTT. COMM."},
        {u"ESPERTI CONTABILI", u"ESP. CONT."},
        {u"GEOMETRI E DEI GEOMETRI LAUREATI", u"GEOM."},
        {u"ARCHITETTI PIANIFICATORI PAESAGGISTI E CONSERVATORI", u"ARCH."},
        {u"DEI PERITI INDUSTRIALI E DEI PERITI INDUSTRIALI LAUREATI", u"PER. IND."},
        {u"MEDICI CHIRURGHI E DEGLI ODONTOIATRI", u"MEDICI E ODONT."},
        {u"ESPERTI CONTAB.", u"ESP. CONT."},
        {u"DEI DOTTORI AGRONOMI E DOTTORI FORESTALI", u"DOTT. AGRONOMI E FORESTALI"},
        {u"COMMERCIALISTI", u"COMM."},
        {u"DEI PERITI AGRARI E DEI PERITI AGRARI LAUREATI", u"PER. AGRARI"},
        {u"FEDERAZIONE NAZIONALE", u"FED. NAZ."},
        {u"DELLE PROFESSIONI INFERMIERISTICHE", u"PROF. INFERM."},
        {u"DELLA PROFESSIONE DI OSTETRICA", u"PROF. DI OSTETRICA"},
        {u"DEGLI PSICOLOGI", u"PSICOLOGI"},
        {u"DEI GEOLOGI", u"GEOLOGI"},
        {u"PROVINCIALE GEOMETRI E GEOMETRI LAUREATI", u"PROV. GEOM."},
        {u"DEGLI AVVOCATI", u"AVV."},
    }};
    QString s = nome;
    for (const auto& [lungo, corto] : voci) {
        const QString l = QString::fromUtf16(lungo);
        const qsizetype p = s.indexOf(l);
        // Replaces only the first occurrence of an entry; a second one in the same name stays in
        // full.
        if (p >= 0) s = s.left(p) + QString::fromUtf16(corto) + s.mid(p + l.size());
    }
    return s;
}

// Compares exactly, so a lower-case code gives false, as do "IT" and an empty text.
bool claFendriFatt::IsPaeseUE(const QString& paese) {
    // The member states other than Italy; Greece both as "GR" and by its EU code "EL".
    static const QStringList ue{u"AT"_s, u"BE"_s, u"BG"_s, u"CY"_s, u"HR"_s, u"DK"_s, u"EE"_s,
                                u"FI"_s, u"FR"_s, u"DE"_s, u"GR"_s, u"EL"_s, u"IE"_s, u"LV"_s,
                                u"LT"_s, u"LU"_s, u"MT"_s, u"NL"_s, u"PL"_s, u"PT"_s, u"CZ"_s,
                                u"SK"_s, u"RO"_s, u"SI"_s, u"ES"_s, u"SE"_s, u"HU"_s};
    return ue.contains(paese);
}

// The same terms have two codes that differ in the first letter: BB30 gives Y30F for an invoice
// and C30F for a customer. A payment code not listed gives an empty text, which the caller has to
// treat as no conversion.
QString claFendriFatt::CodPagSap(const QString& codPag, bool perFattura) {
    QString base;
    if (codPag == u"BB30"_s)
        base = u"30F"_s;
    else if (codPag == u"BB60"_s)
        base = u"60F"_s;
    else if (codPag == u"B120B"_s)
        base = u"M4F"_s;
    else if (codPag == u"BB"_s || codPag == u"BO1"_s || codPag == u"RD1"_s || codPag == u"RD30"_s ||
             codPag == u"BB30D"_s)
        base = u"000"_s;
    else if (codPag == u"RD90"_s)
        base = u"90F"_s;
    else
        return {};
    return (perFattura ? u"Y"_s : u"C"_s) + base;
}

// The type stored with the VAT code must agree with the table as well: "22" gives V8 only if its
// Tipo is N, otherwise an empty text. Stopping at the first equal code is enough, since no code is
// listed twice.
QString claFendriFatt::CodIvaSap(const QString& codIva) {
    claTabIvaCod iva(connessione());
    if (iva.Cerca(codIva) != claTabIvaCod::EsitoCerca::Trovato) return {};
    struct Voce {
        const char16_t* codice;
        const char16_t* tipo;
        const char16_t* sap;
    };
    static const Voce voci[] = {{u"2S", u"P", u"VS"}, {u"22", u"N", u"V8"}, {u"10", u"E", u"X4"},
                                {u"E1", u"E", u"X4"}, {u"E2", u"E", u"X4"}, {u"SE", u"E", u"Z1"},
                                {u"NI", u"I", u"W5"}, {u"NS", u"S", u"W7"}, {u"X5", u"X", u"Y1"}};
    for (const Voce& v : voci)
        if (codIva == QStringView(v.codice))
            return iva.Tipo == QStringView(v.tipo) ? QString::fromUtf16(v.sap) : QString();
    return {};
}

// Changes importo as well as giving the key: a credit note of -100.00 for the customer returns 11
// and leaves 100.00. The sign must fit the type, so a second call on the same variable finds a
// positive credit note and returns an empty text; each call needs the signed amount afresh. A zero
// amount gives no key for either type and stays as it was.
QString claFendriFatt::ChiaveContabile(Amount& importo, bool perCliente, const QString& tipo) {
    if (tipo == u"F"_s && importo > Amount()) return perCliente ? u"01"_s : u"50"_s;
    if (tipo == u"N"_s && importo < Amount()) {
        importo = -importo;
        return perCliente ? u"11"_s : u"40"_s;
    }
    return {};
}

// Three outcomes: the value, kCampoVuoto for an optional tag without one, or an empty text after
// an error shown to the user.
QString claFendriFatt::LeggiTagDatiFPA(const claTabPrestazione& p, const QString& tag, bool obbligatorio,
                                       int minimo, int massimo) {
    QString valore;
    (void)Condivisa::LeggiTag(p.DatiFPA, tag, valore);
    if (!obbligatorio && valore.isEmpty()) return kCampoVuoto;
    // An optional tag that does have a value is held to the same length limits as a mandatory one.
    if (valore.size() < minimo || valore.size() > massimo) {
        Seams::prompt().error(u"Atenzione, "_s + tag +
                              u" errato o mancante su DatiFattPA della prestazione "_s + p.Codice +
                              u" \r\n"_s + p.DatiFPA + u"\r\n"_s);
        return {};
    }
    return valore;
}

// Gives an empty text for an invalid date, an empty code, a failed calculation or terms without
// instalments.
QString claFendriFatt::PrimaScadenza(const QString& codPag, const QDate& data) {
    if (!data.isValid() || codPag.isEmpty()) return {};
    claTabPag pag;
    // Both amounts are zero because only the due dates of the instalments are used here.
    if (pag.CalcolaRate(codPag, data, Amount(), Amount(), connessione()) == claTabPag::EsitoCalcolo::Errore)
        return {};
    QString prima;
    // Item counts from 1. The warning comes once for each instalment after the first, so terms
    // with three give two warnings; the date returned remains that of the first, as 05/03/2025 for
    // 5 March.
    for (int i = 1; i <= pag.Count(); ++i) {
        if (i == 1)
            prima = pag.Item(1).Scadenza.toString(u"dd/MM/yyyy"_s);
        else
            Seams::prompt().warning(u"Ci sono più scadenze per il pagamento "_s + codPag +
                                    u" verrà esportata la prima!"_s);
    }
    return prima;
}
