<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="送货单">
 <page name="Page1" width="241" height="93.1" orientation="portrait" marginLeft="13" marginTop="4" marginRight="13" marginBottom="4" font="宋体" size="9">
  <band kind="title" name="ReportTitle" height="21">
   <picture name="PicLogo" x="0" y="0" width="24" height="7.5"/>
   <text name="Title" x="43" y="0" width="129" height="7.5" font="楷体" size="16" bold="true" align="center" valign="center" wrap="false">[frxDsSetting.&quot;DeliveryTitle&quot;]</text>
   <text name="mmLian" x="165" y="0" width="50" height="7.5" font="宋体" size="10" bold="true" align="right" valign="center">① 存根联</text>
   <text name="CustomerName" x="0" y="8.5" width="98.9" height="6" font="宋体" size="9" valign="center">客户名称：[frxDsMain.&quot;CustomerName&quot;]</text>
   <text name="DeliveryDate" x="98.9" y="8.5" width="64.5" height="6" font="宋体" size="9" valign="center" format="yyyy年mm月dd日">送货日期：[frxDsMain.&quot;DeliveryDate&quot;]</text>
   <text name="DeliveryNO" x="163.4" y="8.5" width="51.6" height="6" font="宋体" size="9" bold="true" align="right" valign="center">NO. [frxDsMain.&quot;DeliveryNO&quot;]</text>
   <text name="CustomerRealName" x="0" y="14.5" width="43" height="6" font="宋体" size="9" valign="center">联系人：[frxDsMain.&quot;CustomerRealName&quot;]</text>
   <text name="CustomerPhone" x="43" y="14.5" width="55.9" height="6" font="宋体" size="9" valign="center">电话：[frxDsMain.&quot;CustomerPhone&quot;]</text>
   <text name="CustomerAddress" x="98.9" y="14.5" width="116.1" height="6" font="宋体" size="9" valign="center">送货地址：[frxDsMain.&quot;CustomerAddress&quot;]</text>
  </band>
  <band kind="detailFooter" name="Footer" height="46.5">
   <text name="SummaryCaption" x="0" y="0" width="215" height="10" font="宋体" size="12" valign="center">今送上货物一批，明细见随货清单，请验收。</text>
   <text name="TotalMoneyBig" x="0" y="10" width="140" height="10" font="宋体" size="12" bold="true" valign="center" frame="all">合计金额（大写）：[frxDsMain.&quot;TotalMoneyBig&quot;]</text>
   <text name="TotalMoney" x="140" y="10" width="75" height="10" font="宋体" size="12" bold="true" align="right" valign="center" format="%2.2n" frame="all">￥[frxDsMain.&quot;TotalMoney&quot;]</text>
   <text name="Remark" x="0" y="20" width="215" height="10" font="宋体" size="12" valign="center" frame="all">备注：[frxDsMain.&quot;Remark&quot;]</text>
   <text name="CreateRealName" x="0" y="32" width="64.5" height="6" font="宋体" size="9" valign="center">制单人：[frxDsMain.&quot;CreateRealName&quot;]</text>
   <text name="SenderSign" x="64.5" y="32" width="64.5" height="6" font="宋体" size="9" valign="center">送货人：</text>
   <text name="ReceiverSign" x="129" y="32" width="86" height="6" font="宋体" size="9" valign="center">收货单位及经手人（盖章）：</text>
   <text name="BottomRemark" x="0" y="38.5" width="215" height="8" font="宋体" size="8">[frxDsSetting.&quot;BottomRemark&quot;]</text>
  </band>
  <band kind="pageFooter" name="PageFooter" height="3.5">
   <text name="PageNumber" x="0" y="0" width="215" height="3.5" font="宋体" size="7" align="center" valign="center">第 [Page#] 页 / 共 [TotalPages#] 页</text>
  </band>
 </page>
</report>
