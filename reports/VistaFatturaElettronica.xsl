<?xml version="1.0" encoding="UTF-8"?>
<!-- The view of an electronic invoice (any layout and format): header, parties,
     and for each body its general data, lines, VAT summary, payments and
     attachments' names. Elements are matched by local name, so one stylesheet
     serves every namespace of the root. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="no"/>

  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="Content-Type" content="text/html; charset=UTF-8"/>
        <title>Fattura elettronica</title>
        <style type="text/css">
          body { font-family: sans-serif; font-size: 10pt; }
          h1 { font-size: 14pt; } h2 { font-size: 12pt; margin-top: 1.5em; }
          table { border-collapse: collapse; width: 100%; }
          th, td { border: 1px solid #999; padding: 2px 4px; vertical-align: top; }
          th { background: #ddd; text-align: left; }
          td.n { text-align: right; }
          table.righe td:nth-child(1), table.righe td:nth-child(3), table.righe td:nth-child(4),
          table.righe td:nth-child(5) { text-align: right; }
        </style>
      </head>
      <body>
        <xsl:apply-templates select="*[local-name()='FatturaElettronica']"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="*[local-name()='FatturaElettronica']">
    <xsl:variable name="h" select="FatturaElettronicaHeader"/>
    <h1>Fattura elettronica <xsl:value-of select="@versione"/></h1>
    <table>
      <tr><th>Trasmittente</th><td><xsl:value-of select="concat($h/DatiTrasmissione/IdTrasmittente/IdPaese, $h/DatiTrasmissione/IdTrasmittente/IdCodice)"/></td></tr>
      <tr><th>Progressivo di invio</th><td><xsl:value-of select="$h/DatiTrasmissione/ProgressivoInvio"/></td></tr>
      <tr><th>Formato</th><td><xsl:value-of select="$h/DatiTrasmissione/FormatoTrasmissione"/></td></tr>
      <tr><th>Codice destinatario</th><td><xsl:value-of select="$h/DatiTrasmissione/CodiceDestinatario"/></td></tr>
      <xsl:if test="$h/DatiTrasmissione/PECDestinatario">
        <tr><th>PEC destinatario</th><td><xsl:value-of select="$h/DatiTrasmissione/PECDestinatario"/></td></tr>
      </xsl:if>
    </table>
    <h2>Cedente/prestatore</h2>
    <xsl:apply-templates select="$h/CedentePrestatore" mode="soggetto"/>
    <h2>Cessionario/committente</h2>
    <xsl:apply-templates select="$h/CessionarioCommittente" mode="soggetto"/>
    <xsl:apply-templates select="FatturaElettronicaBody"/>
  </xsl:template>

  <xsl:template match="*" mode="soggetto">
    <xsl:variable name="a" select="DatiAnagrafici"/>
    <table>
      <tr><th>Denominazione</th><td>
        <xsl:value-of select="$a/Anagrafica/Denominazione"/>
        <xsl:value-of select="concat($a/Anagrafica/Nome, ' ', $a/Anagrafica/Cognome)"/>
      </td></tr>
      <xsl:if test="$a/IdFiscaleIVA">
        <tr><th>Partita IVA</th><td><xsl:value-of select="concat($a/IdFiscaleIVA/IdPaese, $a/IdFiscaleIVA/IdCodice)"/></td></tr>
      </xsl:if>
      <xsl:if test="$a/CodiceFiscale">
        <tr><th>Codice fiscale</th><td><xsl:value-of select="$a/CodiceFiscale"/></td></tr>
      </xsl:if>
      <xsl:if test="$a/RegimeFiscale">
        <tr><th>Regime fiscale</th><td><xsl:value-of select="$a/RegimeFiscale"/></td></tr>
      </xsl:if>
      <tr><th>Sede</th><td>
        <xsl:value-of select="concat(Sede/Indirizzo, ' - ', Sede/CAP, ' ', Sede/Comune)"/>
        <xsl:if test="Sede/Provincia"> (<xsl:value-of select="Sede/Provincia"/>)</xsl:if>
        <xsl:value-of select="concat(' ', Sede/Nazione)"/>
      </td></tr>
    </table>
  </xsl:template>

  <xsl:template match="FatturaElettronicaBody">
    <xsl:variable name="g" select="DatiGenerali/DatiGeneraliDocumento"/>
    <h2>Documento <xsl:value-of select="$g/TipoDocumento"/> n. <xsl:value-of select="$g/Numero"/> del <xsl:value-of select="$g/Data"/></h2>
    <table>
      <tr><th>Importo totale</th><td class="n"><xsl:value-of select="$g/ImportoTotaleDocumento"/> <xsl:value-of select="concat(' ', $g/Divisa)"/></td></tr>
      <xsl:for-each select="$g/Causale">
        <tr><th>Causale</th><td><xsl:value-of select="."/></td></tr>
      </xsl:for-each>
      <xsl:if test="$g/DatiRitenuta">
        <tr><th>Ritenuta</th><td class="n"><xsl:value-of select="$g/DatiRitenuta/ImportoRitenuta"/></td></tr>
      </xsl:if>
      <xsl:if test="$g/DatiBollo">
        <tr><th>Bollo</th><td class="n"><xsl:value-of select="$g/DatiBollo/ImportoBollo"/></td></tr>
      </xsl:if>
      <xsl:for-each select="DatiGenerali/DatiOrdineAcquisto | DatiGenerali/DatiContratto | DatiGenerali/DatiFattureCollegate | DatiGenerali/DatiDDT">
        <tr><th><xsl:value-of select="local-name()"/></th><td>
          <xsl:value-of select="IdDocumento"/><xsl:value-of select="NumeroDDT"/>
          <xsl:if test="Data | DataDDT"> del <xsl:value-of select="Data | DataDDT"/></xsl:if>
          <xsl:if test="CodiceCIG"> CIG <xsl:value-of select="CodiceCIG"/></xsl:if>
          <xsl:if test="CodiceCUP"> CUP <xsl:value-of select="CodiceCUP"/></xsl:if>
        </td></tr>
      </xsl:for-each>
    </table>
    <h2>Dettaglio</h2>
    <!-- The lines may be thousands: their cells carry no attributes (the
         numbers are aligned by the table's style). -->
    <table class="righe">
      <tr><th>N.</th><th>Descrizione</th><th>Prezzo unitario</th><th>Prezzo totale</th><th>IVA %</th><th>Natura</th></tr>
      <xsl:for-each select="DatiBeniServizi/DettaglioLinee">
        <tr><td><xsl:value-of select="normalize-space(NumeroLinea)"/></td><td><xsl:value-of select="Descrizione"/></td><td><xsl:value-of select="PrezzoUnitario"/></td><td><xsl:value-of select="PrezzoTotale"/></td><td><xsl:value-of select="AliquotaIVA"/></td><td><xsl:value-of select="Natura"/></td></tr>
      </xsl:for-each>
    </table>
    <h2>Riepilogo IVA</h2>
    <table>
      <tr><th>IVA %</th><th>Natura</th><th>Imponibile</th><th>Imposta</th><th>Esigibilità</th><th>Riferimento normativo</th></tr>
      <xsl:for-each select="DatiBeniServizi/DatiRiepilogo">
        <tr>
          <td class="n"><xsl:value-of select="AliquotaIVA"/></td>
          <td><xsl:value-of select="Natura"/></td>
          <td class="n"><xsl:value-of select="ImponibileImporto"/></td>
          <td class="n"><xsl:value-of select="Imposta"/></td>
          <td><xsl:value-of select="EsigibilitaIVA"/></td>
          <td><xsl:value-of select="RiferimentoNormativo"/></td>
        </tr>
      </xsl:for-each>
    </table>
    <xsl:for-each select="DatiPagamento">
      <h2>Pagamento <xsl:value-of select="CondizioniPagamento"/></h2>
      <table>
        <tr><th>Modalità</th><th>Scadenza</th><th>Importo</th><th>IBAN</th></tr>
        <xsl:for-each select="DettaglioPagamento">
          <tr>
            <td><xsl:value-of select="ModalitaPagamento"/></td>
            <td><xsl:value-of select="DataScadenzaPagamento"/></td>
            <td class="n"><xsl:value-of select="ImportoPagamento"/></td>
            <td><xsl:value-of select="IBAN"/></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:for-each>
    <xsl:if test="Allegati">
      <h2>Allegati</h2>
      <ul>
        <xsl:for-each select="Allegati">
          <li><xsl:value-of select="NomeAttachment"/><xsl:if test="DescrizioneAttachment"> - <xsl:value-of select="DescrizioneAttachment"/></xsl:if></li>
        </xsl:for-each>
      </ul>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
