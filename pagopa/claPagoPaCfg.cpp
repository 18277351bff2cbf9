/*
 * Moves the PagoPA configuration between its row in PagoPaCfg and the object's members, and
 * unpacks the two texts that hold many tagged values. Loading fills the mapped members first and
 * then derives the server type, the spontaneous-positions flag and the further services from them;
 * saving packs the services back before it writes. letti_ remembers the values last read from the
 * row or written to it. The spontaneous positions are edited in the work table TmpSpontanee:
 * CaricaChiavi fills it, SalvaChiavi rebuilds the text from it, and Save then stores that text.
 * Load and Save return false when they succeed, unlike the other methods.
 */
#include "pagopa/claPagoPaCfg.h"

#include "common/db/Catalogo.h"
#include "common/db/MappaRecord.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/TestoEtichettato.h"
#include "common/values/Valori.h"

#include <QStringList>

using namespace Qt::StringLiterals;

const QString claPagoPaCfg::kMsgParametri =
    QStringLiteral("Attenzione, parametri di connessione al nodo Plug & Pay non inseriti correttamente!");

namespace {

// The same map serves reading, writing, cutting and the length check, so a column added here takes
// part in all four. Members such as Servizi and TipoServerAvv have no entry and must be derived
// again after a read. The entries ending in true are the passwords and the private key.
const MappaRecord<claPagoPaCfg> kMappa(
    "claPagoPaCfg", "PagoPaCfg",
    {
        {"PagoPaCodEnte", &claPagoPaCfg::PagoPaCodEnte},
        {"PagoPaCodServizio", &claPagoPaCfg::PagoPaCodServizio},
        {"PagoPaIdGestionale", &claPagoPaCfg::PagoPaIdGestionale},
        {"PagoPaApplicationCode", &claPagoPaCfg::PagoPaApplicationCode},
        {"PagoPaAuxDigit", &claPagoPaCfg::PagoPaAuxDigit},
        {"PagoPaIdApplicazione", &claPagoPaCfg::PagoPaIdApplicazione},
        {"PagoPaFlCCP", &claPagoPaCfg::PagoPaFlCCP},
        {"PagoPaPdc", &claPagoPaCfg::PagoPaPdc},
        {"PagoPaSerie", &claPagoPaCfg::PagoPaSerie},
        {"PagoPaFtpServer", &claPagoPaCfg::PagoPaFtpServer},
        {"PagoPaFtpUser", &claPagoPaCfg::PagoPaFtpUser},
        {"PagoPaFtpPassword", &claPagoPaCfg::PagoPaFtpPassword, true},
        {"PagoPaSFtpKey", &claPagoPaCfg::PagoPaSFtpKey, true},
        {"PagoPaAccount", &claPagoPaCfg::PagoPaAccount},
        {"PagoPaAccountEmail", &claPagoPaCfg::PagoPaAccountEmail},
        {"PagoPaSmtpServer", &claPagoPaCfg::PagoPaSmtpServer},
        {"PagoPaSmtpUser", &claPagoPaCfg::PagoPaSmtpUser},
        {"PagoPaSmtpPassword", &claPagoPaCfg::PagoPaSmtpPassword, true},
        {"PagoPaSmtpPort", &claPagoPaCfg::PagoPaSmtpPort},
        {"PagoPaSmtpSSL", &claPagoPaCfg::PagoPaSmtpSSL},
        {"PagoPaSmtpTLS", &claPagoPaCfg::PagoPaSmtpTLS},
        {"PagoPaSmtpTimerSecondi", &claPagoPaCfg::PagoPaSmtpTimerSecondi},
        {"PagoPaCorpoEmail", &claPagoPaCfg::PagoPaCorpoEmail},
        {"PagoPaTipoEmail", &claPagoPaCfg::PagoPaTipoEmail},
        {"PagoPaEmailCC", &claPagoPaCfg::PagoPaEmailCC},
        {"PagoPaGLN", &claPagoPaCfg::PagoPaGLN},
        {"PagoPaAvvisoRP", &claPagoPaCfg::PagoPaAvvisoRP},
        {"PagoPaCodiceSIA", &claPagoPaCfg::PagoPaCodiceSIA},
        {"PagoPaFtpServerAvv", &claPagoPaCfg::PagoPaFtpServerAvv},
        {"PagoPaFtpUserAvv", &claPagoPaCfg::PagoPaFtpUserAvv},
        {"PagoPaFtpPasswordAvv", &claPagoPaCfg::PagoPaFtpPasswordAvv, true},
        {"PagoPaFtpCartellaAvv", &claPagoPaCfg::PagoPaFtpCartellaAvv},
        {"PagoPaFtpPortAvv", &claPagoPaCfg::PagoPaFtpPortAvv},
        {"PagoPaFtpPCR", &claPagoPaCfg::PagoPaFtpPCR},
        {"PagoPaPosizioniSpontanee", &claPagoPaCfg::PagoPaPosizioniSpontanee},
        {"PagoPaServiziAgg", &claPagoPaCfg::PagoPaServiziAgg},
        {"PagoPaFlagWS", &claPagoPaCfg::PagoPaFlagWS},
        {"PagoPaModDate", &claPagoPaCfg::PagoPaModDate},
    });

// The tags of one further service, in the order they are written, with the text
// each one holds; "CCP" (yes or no) and "Serie" (a number) hold none.
using Servizio = claPagoPaCfg::ServizioAgg;
struct Voce {
    const char16_t* nome;
    QString Servizio::*testo;
};
// Each name gets the service's number as a suffix, counted from 1. An entry with a null member is
// told apart by name: CCP has its own branch and whatever is left is treated as Serie, so a
// further entry without text would need a branch in both LeggiServizi and ScriviServizi.
const Voce kVoci[] = {{u"CodServizio", &Servizio::CodServizio},
                      {u"IdGestionale", &Servizio::IdGestionale},
                      {u"ApplicationCode", &Servizio::ApplicationCode},
                      {u"AuxDigit", &Servizio::AuxDigit},
                      {u"IdApplicazione", &Servizio::IdApplicazione},
                      {u"CCP", nullptr},
                      {u"Pdc", &Servizio::Pdc},
                      {u"Serie", nullptr},
                      {u"TipoS", &Servizio::TipoServizio}};
// A QString, so that comparing it with the name in a Voce compares characters; two bare pointers
// would compare addresses.
const QString kCCP = u"CCP"_s;

// A number stored as text, as the tagged values keep them: its leading digits (0 when none).
qint64 numero(const QString& t) {
    const QString s = t.trimmed();
    qsizetype n = 0;
    // One leading sign is accepted: 12abc gives 12 and -3 gives -3. A sign alone, or a number too
    // large for 64 bits, fails the conversion and gives 0.
    if (n < s.size() && (s[n] == u'-' || s[n] == u'+')) ++n;
    while (n < s.size() && s[n].isDigit()) ++n;
    bool ok = false;
    const qint64 v = s.left(n).toLongLong(&ok);
    return ok ? v : 0;
}

const QString kAbilita = u"Abilita"_s;

}  // namespace

// False means that an existing row was read. True means that the row was missing and has been
// created, or that reading failed; a failure returns before the parameter check, so flErrParam
// keeps its earlier value, as it does with SenzaControllo.
bool claPagoPaCfg::Load(bool SenzaControllo, db::Connection* cn) {
    bool esito = false;
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn);
        db::Query q = c.query(u"SELECT * FROM PagoPaCfg"_s);
        if (!q.next()) {
            c.exec(u"INSERT INTO PagoPaCfg (PagoPaCodEnte, PagoPaFlCCP, PagoPaFtpPCR) VALUES (' ', 0, 0)"_s);
            Clear();
            letti_.clear();
            esito = true;
        } else {
            // The members must be filled before the lines below, which derive the server type, the
            // flag and the services from their texts.
            letti_ = kMappa.leggi(q, *this);
            ImpostaTipoServerAvv();
            QString abilita;
            flPosizioniSpontanee =
                Condivisa::LeggiTag(PagoPaPosizioniSpontanee, kAbilita, abilita) && numero(abilita) != 0;
            LeggiServizi();
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(QString::fromUtf8(e.what()));
        return true;
    }
    if (!SenzaControllo) ControllaParametri();
    return esito;
}

// Load has to come first, because it creates the row: with no row to update, this clears the
// object and returns true. The parameter check at the end runs after a failure too.
bool claPagoPaCfg::Save(db::Connection* cn) {
    bool esito = true;
    try {
        db::Connection& c = Globale::ConnessioneEnte(cn);
        if (c.scalarInt(u"SELECT COUNT(*) FROM PagoPaCfg"_s) == 0) {
            Clear();
            letti_.clear();
        } else if (ScriviServizi()) {
            if (PagoPaIdApplicazione.trimmed().isEmpty()) PagoPaIdApplicazione.clear();
            if (PagoPaPosizioniSpontanee.trimmed().isEmpty()) PagoPaPosizioniSpontanee.clear();
            TagliaTesti();
            ImpostaTipoServerAvv();
            db::RecordWriter w(c, kMappa.tabella());
            // With letti_ empty there are no earlier values to hand over, so a null pointer is
            // passed. When scrivi reports nothing to write, no transaction is opened.
            if (kMappa.scrivi(w, *this, letti_.isEmpty() ? nullptr : &letti_) > 0) {
                db::Transaction t(c);
                w.update({});
                t.commit();
            }
            // Refreshed only after the commit, so a failed update leaves the values last known to
            // be in the row.
            letti_ = kMappa.valori(*this);
            esito = false;
        }
    } catch (const std::exception& e) {
        Seams::prompt().error(QString::fromUtf8(e.what()));
        esito = true;
    }
    ControllaParametri();
    return esito;
}

// Cuts on a copy of the values and assigns them back, so the members end up equal to what is
// stored. A limit of 0 means none, as for a column the catalogue does not know. With size 50, a
// text of 53 characters keeps its first 50.
void claPagoPaCfg::TagliaTesti() {
    // A text longer than its column is stored cut (the secrets' columns hold
    // their stored form and take any length).
    QVariantMap v = kMappa.valori(*this);
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->typeId() != QMetaType::QString) continue;
        const Catalogo::Colonna* col = Catalogo::column(kMappa.tabella(), it.key());
        const int n = col && col->type == FieldType::Text ? col->size : 0;
        if (n > 0 && it->toString().size() > n) *it = it->toString().left(n);
    }
    kMappa.assegna(*this, v);
}

// Useful only before Save, which cuts the texts and leaves nothing too long to report. It stops at
// the first field found, in the alphabetical order of the map's keys.
QString claPagoPaCfg::CampoTroppoLungo() const {
    const QVariantMap v = kMappa.valori(*this);
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->typeId() != QMetaType::QString) continue;
        const Catalogo::Colonna* col = Catalogo::column(kMappa.tabella(), it.key());
        const int n = col && col->type == FieldType::Text ? col->size : 0;
        if (n > 0 && it->toString().size() > n)
            return u"Il testo del campo "_s + it.key() + u" supera la lunghezza massima di "_s +
                   QString::number(n) + u" caratteri!"_s;
    }
    return {};
}

// Assigning a new object resets every other member to its default, letti_ included; flErrParam is
// carried over because it belongs to the last parameter check.
void claPagoPaCfg::Clear() {
    const bool errParam = flErrParam;
    *this = claPagoPaCfg();
    flErrParam = errParam;
    flPosizioniSpontanee = true;
}

// Password and private key are both required; one does not replace the other. The flag is worked
// out anew at each call, so a completed configuration resets it. Unattended runs write to the log
// instead of opening a message.
void claPagoPaCfg::ControllaParametri() {
    flErrParam = PagoPaCodEnte.isEmpty() || PagoPaCodServizio.isEmpty() || PagoPaFtpServer.isEmpty() ||
                 PagoPaFtpUser.isEmpty() || PagoPaFtpPassword.isEmpty() || PagoPaSFtpKey.isEmpty();
    if (!flErrParam) return;
    if (Globale::Run().FlAutomatici)
        Globale::ScriviLog(Globale::LogAltro, kMsgParametri);
    else
        Seams::prompt().error(MessaggioParametri());
}

// The list repeats the fields tested in ControllaParametri: one added there needs an entry here to
// be named to the user. When no field is blank the sentence closes without a list.
QString claPagoPaCfg::MessaggioParametri() const {
    const struct {
        const QString* campo;
        const char16_t* casella;
    } caselle[] = {
        {&PagoPaCodEnte, u"\"Cod. Ente Creditore\""},
        {&PagoPaCodServizio, u"\"Cod.Servizio\" del \"Servizio Base\""},
        {&PagoPaFtpServer, u"\"Server SFTP\""},
        {&PagoPaFtpUser, u"\"Utente SFTP\""},
        {&PagoPaFtpPassword, u"\"Password\""},
        {&PagoPaSFtpKey, u"\"Private Key\""},
    };
    QStringList vuote;
    for (const auto& c : caselle)
        if (c.campo->trimmed().isEmpty()) vuote << QString::fromUtf16(c.casella);
    QString dove =
        u"(si inseriscono nella finestra Pago PA, scheda \"Configurazione Servizio\", aperta con Alt+X e la "
        u"password di servizio, riquadro \"Configurazione nodo Plug & Pay\""_s;
    if (!vuote.isEmpty()) dove += u"; da compilare: "_s + vuote.join(u", "_s);
    return kMsgParametri + u"\r\n"_s + dove + u')';
}

// The order of the tests decides: a network path that contains lumo gives 2, not 4. The exact name
// is compared without regard to case but with its blanks, while lumo must be in lower case. The
// type follows PagoPaFtpServerAvv only when this runs again, as Load and Save make it do.
void claPagoPaCfg::ImpostaTipoServerAvv() {
    const QString t = PagoPaFtpServerAvv;
    if (t.trimmed().isEmpty())
        TipoServerAvv = 0;
    else if (t.toUpper() == u"VELBRINO"_s)
        TipoServerAvv = 3;
    else if (t.trimmed().startsWith(u"\\\\"_s))
        TipoServerAvv = 2;
    else if (t.contains(u"lumo"_s))
        TipoServerAvv = 4;
    else
        TipoServerAvv = 1;
}

// Slot n reads the tags numbered n + 1, so Pdc1 fills Servizi[0]. A missing tag leaves its member
// as it was. Serie keeps the low eight bits of its number: 7 stays 7 and 300 becomes 44.
void claPagoPaCfg::LeggiServizi() {
    for (const Voce& v : kVoci)
        for (int n = 0; n < kServiziAgg; ++n) {
            QString valore;
            if (!Condivisa::LeggiTag(PagoPaServiziAgg, QString::fromUtf16(v.nome) + QString::number(n + 1),
                                     valore))
                continue;
            ServizioAgg& s = Servizi[n];
            if (v.testo)
                s.*v.testo = valore;
            else if (v.nome == kCCP)
                s.FlCCP = numero(valore) != 0;
            else
                s.Serie = static_cast<int>(numero(valore) & 0xFF);
        }
}

// Built in a local text and assigned at the end, so a failure leaves PagoPaServiziAgg unchanged.
// Empty texts, a false FlCCP and a Serie of 0 write no tag. A true FlCCP is written as the
// service's number, for example 3 under CCP3, which reads back as true because it is not 0.
bool claPagoPaCfg::ScriviServizi() {
    QString testo;
    for (const Voce& v : kVoci)
        for (int n = 0; n < kServiziAgg; ++n) {
            const ServizioAgg& s = Servizi[n];
            QString valore;
            if (v.testo)
                valore = s.*v.testo;
            else if (v.nome == kCCP)
                valore = s.FlCCP ? QString::number(n + 1) : QString();
            else
                valore = s.Serie != 0 ? QString::number(s.Serie) : QString();
            if (valore.isEmpty()) continue;
            if (!Condivisa::ScriviTag(testo, QString::fromUtf16(v.nome) + QString::number(n + 1), valore))
                return false;
        }
    PagoPaServiziAgg = testo;
    return true;
}

// The base service is tested first and wins over a further one with the same code; among the
// further ones the first slot wins. An empty result means that no service has the code.
QString claPagoPaCfg::GetTipoServizio(const QString& IdGestionale) const {
    if (IdGestionale == PagoPaIdGestionale) return u"BAS"_s;
    for (const ServizioAgg& s : Servizi)
        if (s.IdGestionale == IdGestionale) return s.TipoServizio;
    return {};
}

// Messages are added to MsgErr and the result is whether it is empty, so the caller must pass it
// in empty. Lengths are exact and blanks are not trimmed: 0001234 passes as a service code, 1234
// does not.
bool claPagoPaCfg::ControllaServizio(const QString& CodServizio, const QString& IdGestionale,
                                     const QString& ApplicationCode, const QString& AuxDigit,
                                     QString& MsgErr) {
    auto cifre = [](const QString& t, qsizetype n) {
        if (t.size() != n) return false;
        for (QChar ch : t)
            if (ch < u'0' || ch > u'9') return false;
        return true;
    };
    if (!cifre(CodServizio, 7)) MsgErr += u"Codice servizio non corretto!\r\n"_s;
    if (!cifre(ApplicationCode, 2)) MsgErr += u"Application code non corretto!\r\n"_s;
    if (!cifre(IdGestionale, 2)) MsgErr += u"ID gestionale non corretto!\r\n"_s;
    if (AuxDigit != u"0"_s && AuxDigit != u"3"_s) MsgErr += u"AuxDigit non corretto!\r\n"_s;
    return MsgErr.isEmpty();
}

// The fields are cleared before the lookup, so a missing key does not leave the values of the key
// read before. In A|B||3 the parts give TR_Conto1 A, TR_Conto2 B and TR_CodSep 3.
bool claPagoPaCfg::LeggiChiave(const QString& Chiave) {
    TR_Conto1.clear();
    TR_Conto2.clear();
    TR_Conto3.clear();
    TR_Conto4.clear();
    TR_Importo2 = TR_Importo3 = TR_Importo4 = Amount();
    TR_CodSep = TR_CodCdR = TR_CodUPB = 0;
    TR_CodCdC.clear();
    TR_Delibera.clear();
    QString valore;
    if (!Condivisa::LeggiTag(PagoPaPosizioniSpontanee, Chiave, valore)) return false;
    const QStringList p = valore.split(u'|');
    // Parts past the twelfth are ignored; missing ones leave their fields cleared.
    auto parte = [&](int i) { return i < p.size() ? p[i] : QString(); };
    // The position of each part is the storage format and must match the list in SalvaChiavi.
    // TR_CodSep and TR_CodCdR keep only eight bits, so 259 becomes 3; TR_CodUPB is not masked.
    TR_Conto1 = parte(0);
    TR_Conto2 = parte(1);
    TR_Importo2 = Globale::ImportoDaTesto(parte(2));
    TR_CodSep = static_cast<int>(numero(parte(3)) & 0xFF);
    TR_CodCdC = parte(4);
    TR_CodCdR = static_cast<int>(numero(parte(5)) & 0xFF);
    TR_CodUPB = static_cast<int>(numero(parte(6)));
    TR_Conto3 = parte(7);
    TR_Importo3 = Globale::ImportoDaTesto(parte(8));
    TR_Conto4 = parte(9);
    TR_Importo4 = Globale::ImportoDaTesto(parte(10));
    TR_Delibera = parte(11);
    return true;
}

bool claPagoPaCfg::CaricaChiavi(db::Connection& c) {
    try {
        db::creaTabellaLavoro(c, u"TmpSpontanee"_s);
        const QString& t = PagoPaPosizioniSpontanee;
        qsizetype da = 0;
        // Walks from one tag to the next and passes over the values between them: in
        // <Abilita>1<K1>A|B the first tag is skipped as the enabling flag and K1 becomes a row.
        while ((da = t.indexOf(u'<', da)) >= 0) {
            const qsizetype fine = t.indexOf(u'>', da + 1);
            if (fine < 0) {
                Seams::prompt().error(
                    u"Errore durante il caricamento della configurazione: tag non chiuso correttamente!"_s);
                return false;
            }
            const QString chiave = t.mid(da + 1, fine - da - 1);
            da = fine + 1;
            if (chiave.compare(kAbilita, Qt::CaseInsensitive) == 0 || !LeggiChiave(chiave)) continue;
            // Binds the TR_ members that LeggiChiave has just filled, so after the loop they hold
            // the last key read.
            c.exec(
                u"INSERT INTO TmpSpontanee (Chiave, Conto1, Conto2, Importo2, Conto3, Importo3, Conto4, "
                u"Importo4, CodSep, CodCdC, CodCdR, CodUPB, Delibera) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                u"?, ?, "
                u"?)"_s,
                {chiave, TR_Conto1, TR_Conto2, QVariant::fromValue(TR_Importo2), TR_Conto3,
                 QVariant::fromValue(TR_Importo3), TR_Conto4, QVariant::fromValue(TR_Importo4), TR_CodSep,
                 TR_CodCdC, TR_CodCdR, TR_CodUPB, TR_Delibera});
        }
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(QString::fromUtf8(e.what()));
        return false;
    }
}

// Works on the member only: Save must follow to store the text. It starts from the enabling flag
// and adds one tag for each row, in key order. After a false the text holds just the keys added so
// far and must not be saved.
bool claPagoPaCfg::SalvaChiavi(db::Connection& c) {
    PagoPaPosizioniSpontanee = u"<Abilita>1"_s;
    try {
        db::Query q = c.query(u"SELECT * FROM TmpSpontanee ORDER BY Chiave"_s);
        while (q.next()) {
            const QString chiave = q.text(u"Chiave"_s).trimmed();
            if (chiave.isEmpty()) {
                Seams::prompt().error(u"Attenzione, chiave non valorizzata!"_s);
                return false;
            }
            auto importo = [&](const char* colonna) {
                return q.amount(QString::fromLatin1(colonna)).format(2, false).trimmed();
            };
            // Twelve parts in the order LeggiChiave takes them, which is not the column order of
            // the work table.
            const QStringList parti = {q.text(u"Conto1"_s),
                                       q.text(u"Conto2"_s),
                                       importo("Importo2"),
                                       QString::number(q.integer(u"CodSep"_s)),
                                       q.text(u"CodCdC"_s),
                                       QString::number(q.integer(u"CodCdR"_s)),
                                       QString::number(q.integer(u"CodUPB"_s)),
                                       q.text(u"Conto3"_s),
                                       importo("Importo3"),
                                       q.text(u"Conto4"_s),
                                       importo("Importo4"),
                                       q.text(u"Delibera"_s)};
            if (!Condivisa::ScriviTag(PagoPaPosizioniSpontanee, chiave, parti.join(u'|'))) return false;
        }
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(QString::fromUtf8(e.what()));
        return false;
    }
}
