#include "vat/claElencoIva2013.h"

#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/values/ControlliFiscali.h"
#include "common/values/Cp1252.h"
#include "vat/ElenchiIva.h"
#include "vat/TracciatoFisso.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kCrLf = u"\r\n"_s;
constexpr int kLunghezza = 1898;
constexpr int kPrimaCella = 90;
constexpr int kUltimaPosizione = 1889;

// A party's registry data, read from CliFor.
struct Anagrafica {
    bool trovata = false;
    qint32 Codice = 0;
    QString RagSoc, Cognome, Nome, ComuneNascita, CodStatoNascita, Localita, Indirizzo, CodStato, Provincia;
    QDate DataNascita;
    bool FlPersonaFisica = false;
};

Anagrafica anagrafica(qint32 codice) {
    Anagrafica a;
    db::Query q = Globale::ConnessioneEnte().query(
        u"SELECT Codice, RagSoc, FlPersonaFisica, Cognome, Nome, DataNascita, ComuneNascita, "
        u"CodStatoNascita, "
        u"Localita, Indirizzo, CodStato, Provincia FROM CliFor WHERE Codice = ?"_s,
        {codice});
    if (!q.next()) return a;
    a.trovata = true;
    a.Codice = qint32(q.integer(u"Codice"_s));
    a.RagSoc = q.text(u"RagSoc"_s);
    a.FlPersonaFisica = q.flag(u"FlPersonaFisica"_s);
    a.Cognome = q.text(u"Cognome"_s);
    a.Nome = q.text(u"Nome"_s);
    a.DataNascita = q.date(u"DataNascita"_s);
    a.ComuneNascita = q.text(u"ComuneNascita"_s);
    a.CodStatoNascita = q.text(u"CodStatoNascita"_s);
    a.Localita = q.text(u"Localita"_s);
    a.Indirizzo = q.text(u"Indirizzo"_s);
    a.CodStato = q.text(u"CodStato"_s);
    a.Provincia = q.text(u"Provincia"_s);
    return a;
}

void creaTabella(const QString& nome) {
    db::creaTabellaLavoro(Globale::ConnessioneEnte(), u"TmpECF2013"_s, nome);
}

void scriviRighe(const QString& tabella, const QVector<claElencoIva2013::Riga>& righe) {
    db::Connection& c = Globale::ConnessioneEnte();
    creaTabella(tabella);
    db::Transaction t(c);
    Iva::ScritturaRighe w(
        c, tabella,
        {u"Progressivo"_s, u"Ordinamento"_s, u"Modulo"_s,   u"Quadro"_s,    u"CliFor"_s,   u"CodiceFiscale"_s,
         u"PartitaIVA"_s,  u"Provincia"_s,   u"FlErrCF"_s,  u"FlErrPIVA"_s, u"Nota"_s,     u"FA004"_s,
         u"FA005"_s,       u"FA007"_s,       u"FA008"_s,    u"FA009"_s,     u"FA010"_s,    u"FA011"_s,
         u"FA012"_s,       u"FA013"_s,       u"FA014"_s,    u"FA015"_s,     u"FA016"_s,    u"SA002"_s,
         u"SA003"_s,       u"BL003001"_s,    u"BL003002"_s, u"BL006001"_s,  u"BL006002"_s, u"ImponibileOut"_s,
         u"ImpostaOut"_s});
    qint32 n = 0;
    auto imp = [](const Amount& a) { return QVariant::fromValue(a); };
    for (const claElencoIva2013::Riga& r : righe) {
        w.aggiungi({++n,
                    r.Ordinamento,
                    r.Modulo,
                    r.Quadro,
                    r.CliFor,
                    r.CodiceFiscale.left(16),
                    r.PartitaIVA.left(28),
                    r.Provincia.left(2),
                    r.FlErrCF,
                    r.FlErrPIVA,
                    r.Nota,
                    r.FA004,
                    r.FA005,
                    imp(r.FA007),
                    imp(r.FA008),
                    imp(r.FA009),
                    imp(r.FA010),
                    imp(r.FA011),
                    imp(r.FA012),
                    imp(r.FA013),
                    imp(r.FA014),
                    imp(r.FA015),
                    imp(r.FA016),
                    r.SA002,
                    imp(r.SA003),
                    imp(r.BL003001),
                    imp(r.BL003002),
                    imp(r.BL006001),
                    imp(r.BL006002),
                    imp(r.ImponibileOut),
                    imp(r.ImpostaOut)});
    }
    w.chiudi();
    t.commit();
}

QString numero(qint64 n, int cifre) {
    return QStringLiteral("%1").arg(n, cifre, 10, QLatin1Char('0'));
}

// The value of an NP cell: the integer part, with its sign.
QString np(const Amount& a) {
    return QString::number(a.raw() / Amount::Scale);
}

// The cells of one value: code, then 16 characters.
using Celle = QVector<std::pair<QByteArray, QString>>;  // code, value already aligned

QString destra16(const QString& v) {
    return v.size() >= 16 ? v.left(16) : QString(16 - v.size(), u' ') + v;
}

}  // namespace

claElencoIva2013::claElencoIva2013() : anno_(Globale::Run().AnnoCorrente) {
    try {
        creaTabella(u"TmpECF"_s);
        creata_ = true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
    }
}

bool claElencoIva2013::Azzera() {
    ++versione_;
    versioneTabella_ = -1;
    righe_.clear();
    indice_.clear();
    MsgErr.clear();
    errCF_ = errPIVA_ = false;
    try {
        creaTabella(u"TmpECF"_s);
        return creata_ = true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return creata_ = false;
    }
}

bool claElencoIva2013::AddDoc(int TipoDoc, qint32 CliFor, const QString& Provincia,
                              const QString& CodiceFiscale, const QString& PartitaIVA,
                              const Amount& ImponibileEsenteNonImponibile, const Amount& Imposta,
                              const Amount& ImponibileIvaNonEsposta, const QString& Nota, bool flRaggruppa) {
    ++versione_;
    try {
        const QString quadro = Provincia == u"EE"_s ? u"BL"_s : TipoDoc == 4 ? u"SA"_s : u"FA"_s;
        const QString cf = CodiceFiscale.toUpper();
        const QString chiave = flRaggruppa ? u"G|"_s + cf + u'|' + PartitaIVA + u'|' + quadro
                                           : u"C|"_s + QString::number(CliFor) + u'|' + quadro;
        Riga r;
        const auto it = indice_.constFind(chiave);
        const bool nuova = it == indice_.constEnd();
        if (!nuova) {
            r = righe_[*it];
        } else {
            r.Quadro = quadro;
            r.CliFor = CliFor;
            r.CodiceFiscale = cf;
            r.PartitaIVA = PartitaIVA;
            r.Provincia = Provincia;
        }

        QString nota = Nota;
        if (r.CliFor != CliFor) {
            const Anagrafica a = anagrafica(CliFor);
            nota += u"Anagrafica Raggruppata: "_s + QString::number(CliFor) + u" - "_s + a.RagSoc + kCrLf;
        }
        bool nonResidente = false;
        if (Nota.isEmpty()) {
            const QString piva = PartitaIVA.trimmed(), codice = cf.trimmed();
            if (!piva.isEmpty()) {
                if (!Globale::ControllaPartitaIva(piva, u"IT"_s)) {
                    nota += u"Partita IVA ERRATA"_s + kCrLf;
                    errPIVA_ = r.FlErrPIVA = true;
                }
            } else if (!codice.isEmpty()) {
                if (!Globale::ControllaCodiceFiscale(codice)) {
                    nota += u"Codice Fiscale ERRATO"_s + kCrLf;
                    errCF_ = r.FlErrCF = true;
                }
            } else if (Provincia == u"EE"_s) {
                nota += u"Soggetto non residente in Italia"_s + kCrLf;
                const Anagrafica a = anagrafica(CliFor);
                auto manca = [&](const QString& v, const char16_t* testo) {
                    if (v.trimmed().isEmpty()) nota += QString::fromUtf16(testo) + kCrLf;
                };
                if (a.FlPersonaFisica) {
                    manca(a.Cognome, u"Cognome non inserito");
                    manca(a.Nome, u"Nome non inserito");
                    if (!a.DataNascita.isValid()) nota += u"Data di nascita non inserita"_s + kCrLf;
                    manca(a.ComuneNascita, u"Comune o Stato estero di nascita non inserito");
                    manca(a.CodStatoNascita, u"Codice Stato esterno di nascita non inserito");
                } else {
                    manca(a.RagSoc, u"Denominazione non inserita");
                    manca(a.Localita, u"Città estera del recapito non inserita");
                    manca(a.Indirizzo, u"Indirizzo estero del recapito non inserito");
                }
                manca(a.CodStato, u"Codice Stato estero del recapito non inserito");
                if (a.CodStato == u"037"_s && (TipoDoc == 1 || TipoDoc == 3)) {
                    Seams::prompt().error(
                        u"Attenzione: la dichiarazione comprende un'anagrafica di San Marino ("_s + a.RagSoc +
                        u"), ma la modalità di presentazione aggregata non è compatibile con la presenza di "
                        u"acquisti "
                        u"da operatori economici sanmarinesi!"_s);
                    return false;
                }
                nonResidente = true;
            } else {
                nota += u"Partita IVA e/o Codice Fiscale mancante"_s + kCrLf;
                errCF_ = errPIVA_ = r.FlErrCF = r.FlErrPIVA = true;
            }
        }
        r.Nota = nota;

        if (!Nota.isEmpty()) {
            r.ImponibileOut += ImponibileEsenteNonImponibile;
            r.ImpostaOut += Imposta;
        } else if (nonResidente) {
            if (TipoDoc == 0) {
                r.BL003001 += ImponibileEsenteNonImponibile;
                r.BL003002 += Imposta;
            } else if (TipoDoc == 1) {
                r.BL006001 += ImponibileEsenteNonImponibile;
                r.BL006002 += Imposta;
            }
        } else {
            switch (TipoDoc) {
                case 0:
                    ++r.FA004;
                    r.FA007 += ImponibileEsenteNonImponibile;
                    r.FA008 += Imposta;
                    r.FA009 += ImponibileIvaNonEsposta;
                    break;
                case 1:
                    ++r.FA005;
                    r.FA012 += ImponibileEsenteNonImponibile;
                    r.FA013 += Imposta;
                    r.FA014 += ImponibileIvaNonEsposta;
                    break;
                case 2:
                    ++r.FA004;
                    r.FA010 += ImponibileEsenteNonImponibile;
                    r.FA011 += Imposta;
                    break;
                case 3:
                    ++r.FA005;
                    r.FA015 += ImponibileEsenteNonImponibile;
                    r.FA016 += Imposta;
                    break;
                case 4:
                    ++r.SA002;
                    r.SA003 += ImponibileEsenteNonImponibile;
                    break;
                default:
                    break;
            }
        }
        if (nuova) {
            indice_.insert(chiave, int(righe_.size()));
            righe_.append(r);
        } else {
            righe_[*it] = r;
        }
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}

bool claElencoIva2013::SalvaTabella() {
    try {
        scriviRighe(u"TmpECF"_s, righe_);
        versioneTabella_ = -1;  // the modules are written by the next Elabora
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}

bool claElencoIva2013::Elabora(const QString& FilePath, const QString& CodiceFiscaleIntermediario,
                               qint32 NumCAF, const QString& TipoImpegno, const QString& DataImpegno) {
    MsgErr.clear();
    auto msg = [this](const QString& m) { MsgErr += m + kCrLf; };
    MsgErr += Iva::ErroriAnagrafiche(errPIVA_, errCF_);
    MsgErr += Iva::ErroriEnte();
    const claEnte& ente = Globale::Ente();
    auto doppi = [&](bool partitaIva) {
        QHash<QString, int> visti;
        for (const Riga& r : righe_) {
            const QString v = partitaIva ? r.PartitaIVA : r.CodiceFiscale;
            if (v.trimmed().isEmpty()) continue;
            if (++visti[r.Quadro + u'|' + v] == 2)
                msg((partitaIva ? u"Attenzione, la Partita IVA "_s : u"Attenzione, il CodiceFiscale "_s) + v +
                    u" è presente più volte sull'elenco"_s);
        }
    };
    doppi(true);
    doppi(false);
    for (Riga& r : righe_) {
        r.Ordinamento.clear();
        r.Modulo = 0;
    }
    if (righe_.isEmpty()) msg(u"Informazioni inesistenti"_s);
    if (!MsgErr.isEmpty()) return false;

    try {
        // Modules: rows of invoices, then without invoice, then the others, each
        // kind in the order its rows were made.
        auto tipo = [](const Riga& r) { return r.FA004 > 0 || r.FA005 > 0 ? 0 : r.SA002 > 0 ? 1 : 2; };
        QVector<int> ordine(righe_.size());
        for (int i = 0; i < ordine.size(); ++i) ordine[i] = i;
        std::stable_sort(ordine.begin(), ordine.end(),
                         [&](int a, int b) { return tipo(righe_[a]) < tipo(righe_[b]); });
        qint32 i = 0, j = 0, k = 0;
        QString chiave;
        qint32 modulo = 0;
        for (int n : ordine) {
            Riga& r = righe_[n];
            if (r.FA004 > 0 || r.FA005 > 0) {
                modulo = i / 3 + 1;
                ++i;
                chiave = numero(modulo, 7) + u'A' + numero(i, 7);
            }
            if (r.SA002 > 0) {
                modulo = j / 10 + 1;
                ++j;
                chiave = numero(modulo, 7) + u'B' + numero(j, 7);
            }
            if (r.BL006001 > Amount() || r.BL003001 > Amount()) {
                ++k;
                modulo = k;
                chiave = numero(modulo, 7) + u'C';
            }
            r.Ordinamento = chiave;
            r.Modulo = modulo;
        }
        // The same rows always get the same modules: the table is written again only
        // when a document was added since it was last written with them, or when it
        // no longer holds them (another list made a table of that name).
        bool scritta = versioneTabella_ == versione_;
        if (scritta) {
            try {
                scritta = Globale::ConnessioneEnte().scalarInt(
                              u"SELECT COUNT(*) FROM TmpECF WHERE Modulo >= 0"_s) == righe_.size();
            } catch (const InfrastructureError&) {
                scritta = false;
            }
        }
        if (!scritta) {
            versioneTabella_ = -1;
            scriviRighe(u"TmpECF"_s, righe_);
            versioneTabella_ = versione_;
        }
        std::stable_sort(ordine.begin(), ordine.end(),
                         [&](int a, int b) { return righe_[a].Ordinamento < righe_[b].Ordinamento; });

        const QString cfEnte = ente.CodFisc.trimmed().toUpper();
        const bool intermediario = !CodiceFiscaleIntermediario.isEmpty();
        Tracciato::File file;
        file.Apri(FilePath);

        Tracciato::Record a('A', kLunghezza);
        a.ascii(16, 5, "NSP00");
        a.ascii(21, 2, intermediario ? "10" : "01");
        a.testo(23, 16, intermediario ? CodiceFiscaleIntermediario : cfEnte);
        a.ascii(522, 8, "00000000");
        file.Scrivi(a);

        Tracciato::Record b('B', kLunghezza);
        b.testo(2, 16, cfEnte);
        b.ascii(18, 8, "00000001");
        b.ascii(90, 3, "100");
        b.ascii(93, 23, QByteArray(23, '0'));
        b.ascii(116, 2, "10");
        b.ascii(118, 1, i > 0 ? "1" : "0");
        b.ascii(119, 1, j > 0 ? "1" : "0");
        b.ascii(120, 1, k > 0 ? "1" : "0");
        b.ascii(121, 8, "00000000");
        b.ascii(129, 1, "1");
        b.testo(130, 11, ente.Piva.toUpper());
        b.testo(141, 6, ente.CodAteco.toUpper());
        b.ascii(266, 8, "00000000");
        b.testo(316, 60, ente.RagSoc.toUpper());
        b.ascii(376, 4, numero(anno_, 4).toLatin1());
        b.ascii(398, 2, "00");
        b.ascii(400, 16, QByteArray(16, '0'));
        b.ascii(461, 8, "00000000");
        if (intermediario) {
            b.testo(571, 16, CodiceFiscaleIntermediario);
            b.ascii(587, 5, numero(std::max(NumCAF, 0), 5).right(5).toLatin1());
            b.testo(592, 1, TipoImpegno);
            b.testo(594, 8, DataImpegno);
        } else {
            b.ascii(587, 5, "00000");
            b.ascii(592, 1, "0");
            b.ascii(594, 8, "00000000");
        }
        file.Scrivi(b);

        qint64 recordC = 0;
        qint32 moduloCorrente = 1;
        std::optional<Tracciato::Record> rec;
        int p = 0;
        bool conCelle = false;
        auto apri = [&](char t, qint32 m) {
            rec.emplace(t, kLunghezza);
            rec->testo(2, 16, cfEnte);
            rec->ascii(18, 8, numero(m, 8).toLatin1());
            p = kPrimaCella;
            conCelle = false;
        };
        auto scriviFuori = [&] {
            if (rec && conCelle) {
                file.Scrivi(*rec);
                if (rec->tipo() == 'C') ++recordC;
            }
            rec.reset();
        };
        auto metti = [&](const Celle& celle) {
            if (celle.isEmpty()) return;
            const int lunghezza = 24 * int(celle.size());
            if (p + lunghezza - 1 > kUltimaPosizione) {
                const char t = rec->tipo();
                scriviFuori();
                apri(t, moduloCorrente);
            }
            for (const auto& [codice, valore] : celle) {
                rec->ascii(p, 8, codice);
                rec->testo(p + 8, 16, valore);
                p += 24;
            }
            conCelle = true;
        };
        auto cella = [](const QString& codice, const QString& valore) {
            return Celle{{codice.toLatin1(), valore}};
        };
        auto sinistra = [&](const QString& codice, const QString& v) { return cella(codice, v.trimmed()); };
        auto numerica = [&](const QString& codice, const QString& v) { return cella(codice, destra16(v)); };
        auto testo = [&](const QString& codice, const QString& v) {
            Celle c;
            const QString t = v.trimmed();
            if (t.isEmpty()) return c;
            c.append({codice.toLatin1(), t.left(16)});
            for (qsizetype x = 16; x < t.size(); x += 15) c.append({codice.toLatin1(), u'+' + t.mid(x, 15)});
            return c;
        };
        auto dataCella = [&](const QString& codice, const QDate& d) {
            return cella(codice, d.isValid() ? destra16(d.toString(u"ddMMyyyy"_s)) : QString(16, u' '));
        };

        int fa = 0, sa = 0;
        for (int n : ordine) {
            const Riga& r = righe_[n];
            if (!rec) apri('C', moduloCorrente);
            if (r.Modulo > moduloCorrente) {
                scriviFuori();
                ++moduloCorrente;
                apri('C', moduloCorrente);
                fa = sa = 0;
            }
            if (r.FA004 > 0 || r.FA005 > 0) {
                ++fa;
                const QString pre = u"FA"_s + numero(fa, 3);
                if (!r.PartitaIVA.trimmed().isEmpty())
                    metti(sinistra(pre + u"001"_s, r.PartitaIVA));
                else
                    metti(sinistra(pre + u"002"_s, r.CodiceFiscale));
                metti(numerica(pre + u"004"_s, QString::number(r.FA004)));
                metti(numerica(pre + u"005"_s, QString::number(r.FA005)));
                auto importo = [&](const char16_t* campo, const Amount& v, bool sempre) {
                    if (sempre || v != Amount()) metti(numerica(pre + QString::fromUtf16(campo), np(v)));
                };
                if (r.FA004 > 0) {
                    importo(u"007", r.FA007, true);
                    importo(u"008", r.FA008, true);
                    importo(u"009", r.FA009, false);
                    importo(u"010", r.FA010, false);
                    importo(u"011", r.FA011, false);
                }
                if (r.FA005 > 0) {
                    importo(u"012", r.FA012, true);
                    importo(u"013", r.FA013, true);
                    importo(u"014", r.FA014, false);
                    importo(u"015", r.FA015, false);
                    importo(u"016", r.FA016, false);
                }
            }
            if (r.SA002 > 0) {
                ++sa;
                const QString pre = u"SA"_s + numero(sa, 3);
                metti(sinistra(pre + u"001"_s, r.CodiceFiscale));
                metti(numerica(pre + u"002"_s, QString::number(r.SA002)));
                metti(numerica(pre + u"003"_s, np(r.SA003)));
            }
            if (r.BL006001 > Amount() || r.BL003001 > Amount()) {
                const Anagrafica a = anagrafica(r.CliFor);
                if (a.FlPersonaFisica) {
                    metti(testo(u"BL001001"_s, a.Cognome));
                    metti(testo(u"BL001002"_s, a.Nome));
                    metti(dataCella(u"BL001003"_s, a.DataNascita));
                    metti(testo(u"BL001004"_s, a.ComuneNascita));
                    metti(testo(u"BL001005"_s, a.Provincia));
                    metti(numerica(u"BL001006"_s, a.CodStato.trimmed()));
                } else {
                    metti(testo(u"BL001007"_s, a.RagSoc));
                    metti(testo(u"BL001008"_s, a.Localita));
                    metti(numerica(u"BL001009"_s, a.CodStato.trimmed()));
                    metti(testo(u"BL001010"_s, a.Indirizzo));
                }
                metti(numerica(u"BL002002"_s, u"0"_s));
                metti(numerica(u"BL002003"_s, u"1"_s));
                metti(numerica(u"BL002004"_s, u"0"_s));
                if (r.BL003002 > Amount() || r.BL003001 > Amount()) {
                    metti(numerica(u"BL003001"_s, np(r.BL003001)));
                    metti(numerica(u"BL003002"_s, np(r.BL003002)));
                }
                if (r.BL006002 > Amount() || r.BL006001 > Amount()) {
                    metti(numerica(u"BL006001"_s, np(r.BL006001)));
                    metti(numerica(u"BL006002"_s, np(r.BL006002)));
                }
            }
        }
        scriviFuori();

        apri('E', 1);
        metti(numerica(u"TA001001"_s, QString::number(i)));
        metti(numerica(u"TA002001"_s, QString::number(j)));
        metti(numerica(u"TA003002"_s, QString::number(k)));
        scriviFuori();

        Tracciato::Record z('Z', kLunghezza);
        z.ascii(16, 9, "000000001");
        z.ascii(25, 9, numero(recordC, 9).toLatin1());
        z.ascii(34, 9, "000000000");
        z.ascii(43, 9, "000000001");
        file.Scrivi(z);
        file.Chiudi();
        return true;
    } catch (const InfrastructureError& e) {
        Seams::prompt().error(u"Errore: "_s + e.text());
        return false;
    }
}

bool claElencoIva2013::ControllaFile(const QString& FilePathName) {
    if (!QFileInfo::exists(FilePathName)) {
        Seams::prompt().error(u"Il file non esiste!"_s);
        return false;
    }
    QVector<Riga> lette;
    std::optional<Riga> aperta;
    auto chiudi = [&] {
        if (aperta) {
            // The chain of a name keeps its inner blanks; the padding of its last cell goes.
            while (aperta->Nota.endsWith(u' ')) aperta->Nota.chop(1);
            lette.append(*aperta);
        }
        aperta.reset();
    };
    QString errore;
    try {
        QFile f(FilePathName);
        if (!f.open(QIODevice::ReadOnly))
            throw InfrastructureError(u"Impossibile leggere il file"_s, f.errorString());
        qint64 numeroRiga = 0;
        while (!f.atEnd()) {
            QByteArray riga = f.readLine();
            ++numeroRiga;
            while (riga.endsWith('\n') || riga.endsWith('\r')) riga.chop(1);
            if (riga.isEmpty() || riga.at(0) != 'C') continue;
            if (riga.size() != kLunghezza) {
                errore = u"riga "_s + QString::number(numeroRiga) + u": lunghezza "_s +
                         QString::number(riga.size()) + u" invece di 1898"_s;
                break;
            }
            for (int pos = kPrimaCella; pos + 23 <= kUltimaPosizione; pos += 24) {
                const QByteArray celle = riga.mid(pos - 1, 24);
                if (celle.trimmed().isEmpty()) break;
                const QString codice = QString::fromLatin1(celle.left(8));
                const QString valore = Cp1252::decode(celle.mid(8)).trimmed();
                const QString quadro = codice.left(2), campo = codice.mid(5, 3);
                auto importo = [&]() -> std::optional<Amount> {
                    bool ok = false;
                    const qint64 n = valore.toLongLong(&ok);
                    if (!ok) {
                        errore = u"riga "_s + QString::number(numeroRiga) +
                                 u": valore non numerico nella cella "_s + codice;
                        return std::nullopt;
                    }
                    return Amount::fromUnits(n);
                };
                auto imposta = [&](Riga& r, const QString& colonna, const Amount& v) {
                    const qint32 n = qint32(v.raw() / Amount::Scale);
                    if (colonna == u"FA004"_s)
                        r.FA004 = n;
                    else if (colonna == u"FA005"_s)
                        r.FA005 = n;
                    else if (colonna == u"SA002"_s)
                        r.SA002 = n;
                    else if (colonna == u"FA007"_s)
                        r.FA007 = v;
                    else if (colonna == u"FA008"_s)
                        r.FA008 = v;
                    else if (colonna == u"FA009"_s)
                        r.FA009 = v;
                    else if (colonna == u"FA010"_s)
                        r.FA010 = v;
                    else if (colonna == u"FA011"_s)
                        r.FA011 = v;
                    else if (colonna == u"FA012"_s)
                        r.FA012 = v;
                    else if (colonna == u"FA013"_s)
                        r.FA013 = v;
                    else if (colonna == u"FA014"_s)
                        r.FA014 = v;
                    else if (colonna == u"FA015"_s)
                        r.FA015 = v;
                    else if (colonna == u"FA016"_s)
                        r.FA016 = v;
                    else if (colonna == u"SA003"_s)
                        r.SA003 = v;
                    else if (colonna == u"BL003001"_s)
                        r.BL003001 = v;
                    else if (colonna == u"BL003002"_s)
                        r.BL003002 = v;
                    else if (colonna == u"BL006001"_s)
                        r.BL006001 = v;
                    else if (colonna == u"BL006002"_s)
                        r.BL006002 = v;
                };
                if (quadro == u"FA"_s) {
                    if (campo == u"001"_s || campo == u"002"_s) {
                        chiudi();
                        aperta.emplace();
                        aperta->Quadro = quadro;
                        (campo == u"001"_s ? aperta->PartitaIVA : aperta->CodiceFiscale) = valore;
                    } else if (aperta) {
                        const auto v = importo();
                        if (!v) break;
                        imposta(*aperta, u"FA"_s + campo, *v);
                    }
                } else if (quadro == u"SA"_s) {
                    if (campo == u"001"_s) {
                        chiudi();
                        aperta.emplace();
                        aperta->Quadro = quadro;
                        aperta->CodiceFiscale = valore;
                    } else if (aperta) {
                        const auto v = importo();
                        if (!v) break;
                        imposta(*aperta, u"SA"_s + campo, *v);
                    }
                } else if (codice == u"BL001001"_s || codice == u"BL001007"_s) {
                    const QString intero = Cp1252::decode(celle.mid(8));
                    if (valore.startsWith(u'+') && aperta) {
                        aperta->Nota += intero.mid(1);
                    } else {
                        chiudi();
                        aperta.emplace();
                        aperta->Quadro = u"BL"_s;
                        aperta->Nota = intero;
                    }
                } else if (codice == u"BL003001"_s || codice == u"BL003002"_s || codice == u"BL006001"_s ||
                           codice == u"BL006002"_s) {
                    if (!aperta) continue;
                    const auto v = importo();
                    if (!v) break;
                    imposta(*aperta, codice, *v);
                }
            }
            if (!errore.isEmpty()) break;
        }
        chiudi();
        scriviRighe(u"TmpFileECF"_s, lette);
    } catch (const InfrastructureError& e) {
        errore = e.text();
    }
    if (!errore.isEmpty()) {
        Seams::prompt().error(u"Errore sul file "_s + FilePathName + kCrLf + errore);
        return false;
    }
    Seams::prompt().info(u"Elaborazione terminata!"_s);
    return true;
}
