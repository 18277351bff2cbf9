<?xml version="1.0" encoding="UTF-8"?>
<!-- The readable view of an order flow to the treasurer bank: the header, then
     one table per collection order and per payment order with its data. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <xsl:template match="/flusso_ordinativi">
    <html>
      <head>
        <meta charset="UTF-8"/>
        <title>Flusso <xsl:value-of select="identificativo_flusso"/></title>
        <style>
          body { font-family: sans-serif; font-size: 10pt; }
          table { border-collapse: collapse; margin-bottom: 12px; width: 100%; }
          th, td { border: 1px solid #999; padding: 2px 6px; text-align: left; vertical-align: top; }
          th { background: #e8e8e8; width: 30%; }
          h2 { font-size: 12pt; margin-top: 18px; }
        </style>
      </head>
      <body>
        <h1>Ordinativo informatico</h1>
        <table>
          <tr><th>Identificativo flusso</th><td><xsl:value-of select="identificativo_flusso"/></td></tr>
          <tr><th>Data e ora di creazione</th><td><xsl:value-of select="data_ora_creazione_flusso"/></td></tr>
          <tr><th>Codice ABI tesoriere</th><td><xsl:value-of select="codice_ABI_BT"/></td></tr>
          <tr><th>Ente</th><td><xsl:value-of select="descrizione_ente"/> (<xsl:value-of select="codice_ente"/>)</td></tr>
          <tr><th>Codice ente presso il tesoriere</th><td><xsl:value-of select="codice_ente_BT"/></td></tr>
          <tr><th>Esercizio</th><td><xsl:value-of select="esercizio"/></td></tr>
          <tr><th>Reversali</th><td><xsl:value-of select="count(reversale)"/></td></tr>
          <tr><th>Mandati</th><td><xsl:value-of select="count(mandato)"/></td></tr>
        </table>
        <xsl:apply-templates select="reversale"/>
        <xsl:apply-templates select="mandato"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="reversale">
    <h2>Reversale n. <xsl:value-of select="numero_reversale"/> del <xsl:value-of select="data_reversale"/></h2>
    <table>
      <xsl:call-template name="righe"/>
    </table>
  </xsl:template>

  <xsl:template match="mandato">
    <h2>Mandato n. <xsl:value-of select="numero_mandato"/> del <xsl:value-of select="data_mandato"/></h2>
    <table>
      <xsl:call-template name="righe"/>
    </table>
  </xsl:template>

  <!-- Every leaf of the order, in document order, named by its path below the
       order: the path is carried down the descent, so no leaf looks back at its
       ancestors. -->
  <xsl:template name="righe">
    <xsl:apply-templates select="*" mode="riga"/>
  </xsl:template>

  <xsl:template match="*" mode="riga">
    <xsl:param name="percorso"/>
    <xsl:variable name="nome" select="concat($percorso, translate(name(), '_', ' '))"/>
    <xsl:choose>
      <xsl:when test="*">
        <xsl:apply-templates select="*" mode="riga">
          <xsl:with-param name="percorso" select="concat($nome, ' / ')"/>
        </xsl:apply-templates>
      </xsl:when>
      <xsl:otherwise>
        <tr>
          <th><xsl:value-of select="$nome"/></th>
          <td><xsl:value-of select="."/></td>
        </tr>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
