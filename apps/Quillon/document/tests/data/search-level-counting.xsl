<?xml version="1.0" encoding="UTF-8"?>
<!-- The search text of a protocol: every component reached becomes "@vltlevel(<level path>)" followed
     by the fields its element was marked with, each as "|text|". -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform" xmlns:vlt="http://www.veltrane.com/xml/vlt">
<xsl:output method="text" indent="no" omit-xml-declaration="yes" encoding="UTF-8"/>

<!-- The level path is the position of every enclosing "vlt:data" among its "vlt:data" siblings,
     outermost first, joined by ",". It is handed down as a parameter, so that each "vlt:data" counts
     its siblings once rather than every component counting them again for each of its levels. The
     template for other elements does what the built-in rule does, passing the path on. -->
<xsl:template match="/"><xsl:apply-templates/></xsl:template>
<xsl:template match="vlt:data">
<xsl:param name="level"/>
<xsl:variable name="here"><xsl:if test="$level != ''"><xsl:value-of select="$level"/><xsl:text>,</xsl:text></xsl:if><xsl:value-of select="count(preceding-sibling::vlt:data) + 1"/></xsl:variable>
<xsl:apply-templates><xsl:with-param name="level" select="string($here)"/></xsl:apply-templates>
</xsl:template>
<xsl:template match="vlt:protocol|*">
<xsl:param name="level"/>
<xsl:apply-templates><xsl:with-param name="level" select="$level"/></xsl:apply-templates>
</xsl:template>

<xsl:template match="vlt:component">
<xsl:param name="level"/>
<xsl:text>@vltlevel(</xsl:text><xsl:value-of select="$level"/><xsl:text>)</xsl:text>
<xsl:if test="@params">
<xsl:for-each select="vlt:arg[@name != 'ComponentHelp' and @name != 'OnGeneralError' and @name != 'OnDataTypeError' and @name != 'ComponentAttributes' and (@visibility != 'nevershow' or @name = 'Registrant')]">
<xsl:choose>
<xsl:when test="string(vlt:legalval[@selected = 'true'][1]) != ''">
<xsl:for-each select="vlt:legalval[@selected = 'true']"><xsl:text>|</xsl:text><xsl:value-of select="." disable-output-escaping="yes"/><xsl:text>|</xsl:text></xsl:for-each>
</xsl:when>
<xsl:when test="string(vlt:value[1]) != ''">
<xsl:for-each select="vlt:value"><xsl:text>|</xsl:text><xsl:value-of select="." disable-output-escaping="yes"/><xsl:text>|</xsl:text></xsl:for-each>
</xsl:when>
</xsl:choose>
</xsl:for-each>
</xsl:if>
<xsl:if test="@paramnames">
<xsl:for-each select="vlt:arg[@name != 'ComponentHelp' and @name != 'OnGeneralError' and @name != 'OnDataTypeError' and @name != 'ComponentAttributes' and @visibility != 'nevershow']"><xsl:text>|</xsl:text><xsl:value-of select="@name"/><xsl:text>|</xsl:text></xsl:for-each>
</xsl:if>
<xsl:if test="@help">
<xsl:text>|</xsl:text><xsl:value-of select="vlt:arg[@name = 'ComponentHelp']/vlt:value[2]"/><xsl:text>|</xsl:text>
<xsl:text>|</xsl:text><xsl:value-of select="vlt:arg[@name = 'ComponentHelp']/vlt:value[3]"/><xsl:text>|</xsl:text>
</xsl:if>
<xsl:if test="@component">
<xsl:text>|</xsl:text><xsl:value-of select="@name"/><xsl:text>|</xsl:text>
<xsl:text>|</xsl:text><xsl:value-of select="vlt:arg[@name = 'ComponentDisplayName']/vlt:value"/><xsl:text>|</xsl:text>
<xsl:text>|</xsl:text><xsl:value-of select="vlt:arg[@name = 'ComponentGUID']/vlt:value"/><xsl:text>|</xsl:text>
</xsl:if>
</xsl:template>

</xsl:stylesheet>
