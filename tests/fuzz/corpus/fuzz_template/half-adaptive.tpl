<?xml version="1.0" encoding="UTF-8"?>
<report version="1" name="送货单">
 <page name="Page1" width="241" height="139.7" orientation="portrait" marginLeft="13" marginTop="6" marginRight="13" marginBottom="6" font="宋体" size="10">
  <band kind="title" name="ReportTitle" height="21.5">
   <picture name="PicLogo" x="0" y="0" width="30" height="9"/>
   <text name="Title" x="43" y="0" width="129" height="9" font="楷体" size="20" bold="true" align="center" valign="center" wrap="false">[frxDsSetting.&quot;DeliveryTitle&quot;]</text>
   <text name="mmLian" x="165" y="0" width="50" height="9" font="宋体" size="11" bold="true" align="right" valign="center">① 存根联</text>
   <text name="CustomerName" x="0" y="10" width="98.9" height="5.5" font="宋体" size="10" valign="center">客户名称：[frxDsMain.&quot;CustomerName&quot;]</text>
   <text name="DeliveryDate" x="98.9" y="10" width="64.5" height="5.5" font="宋体" size="10" valign="center" format="yyyy年mm月dd日">送货日期：[frxDsMain.&quot;DeliveryDate&quot;]</text>
   <text name="DeliveryNO" x="163.4" y="10" width="51.6" height="5.5" font="宋体" size="10" bold="true" align="right" valign="center">NO. [frxDsMain.&quot;DeliveryNO&quot;]</text>
   <text name="CustomerRealName" x="0" y="15.5" width="43" height="5.5" font="宋体" size="10" valign="center">联系人：[frxDsMain.&quot;CustomerRealName&quot;]</text>
   <text name="CustomerPhone" x="43" y="15.5" width="55.9" height="5.5" font="宋体" size="10" valign="center">电话：[frxDsMain.&quot;CustomerPhone&quot;]</text>
   <text name="CustomerAddress" x="98.9" y="15.5" width="116.1" height="5.5" font="宋体" size="10" valign="center">送货地址：[frxDsMain.&quot;CustomerAddress&quot;]</text>
  </band>
  <band kind="columnHeader" name="ColumnHeader" height="7">
   <text name="Header1" x="0" y="0" width="10" height="7" font="宋体" size="10" bold="true" align="center" valign="center" frame="all">序号</text>
   <text name="Header2" x="10" y="0" width="70" height="7" font="宋体" size="10" bold="true" align="center" valign="center" frame="all">品名及规格</text>
   <text name="Header3" x="80" y="0" width="15" height="7" font="宋体" size="10" bold="true" align="center" valign="center" frame="all">单位</text>
   <text name="Header4" x="95" y="0" width="18" height="7" font="宋体" size="10" bold="true" align="center" valign="center" frame="all">数量</text>
   <text name="Header5" x="113" y="0" width="27" height="7" font="宋体" size="10" bold="true" align="center" valign="center" frame="all">单价</text>
   <text name="Header6" x="140" y="0" width="30" height="7" font="宋体" size="10" bold="true" align="center" valign="center" frame="all">金额</text>
   <text name="Header7" x="170" y="0" width="45" height="7" font="宋体" size="10" bold="true" align="center" valign="center" frame="all">备注</text>
  </band>
  <band kind="detail" name="DetailRow" height="6.5" dataset="frxDsDetail">
   <text name="LineIndex" x="0" y="0" width="10" height="6.5" font="宋体" size="10" align="center" valign="center" frame="all">[frxDsDetail.&quot;index&quot;]</text>
   <text name="LineProduct" x="10" y="0" width="70" height="6.5" font="宋体" size="10" valign="center" frame="all">[frxDsDetail.&quot;Product&quot;]</text>
   <text name="LineUnit" x="80" y="0" width="15" height="6.5" font="宋体" size="10" align="center" valign="center" frame="all">[frxDsDetail.&quot;ProUnit&quot;]</text>
   <text name="LineNum" x="95" y="0" width="18" height="6.5" font="宋体" size="10" align="center" valign="center" frame="all">[frxDsDetail.&quot;Num&quot;]</text>
   <text name="LinePrice" x="113" y="0" width="27" height="6.5" font="宋体" size="10" align="right" valign="center" format="%2.2n" frame="all">[frxDsDetail.&quot;Price&quot;]</text>
   <text name="LineSubTotal" x="140" y="0" width="30" height="6.5" font="宋体" size="10" align="right" valign="center" format="%2.2n" frame="all">[frxDsDetail.&quot;SubTotal&quot;]</text>
   <text name="LineRemark" x="170" y="0" width="45" height="6.5" font="宋体" size="10" valign="center" frame="all">[frxDsDetail.&quot;Remark&quot;]</text>
  </band>
  <band kind="detailFooter" name="Footer" height="28.5">
   <text name="TotalMoneyBig" x="0" y="0" width="140" height="7" font="宋体" size="10" bold="true" valign="center" frame="all">合计金额（大写）：[frxDsMain.&quot;TotalMoneyBig&quot;]</text>
   <text name="TotalMoney" x="140" y="0" width="30" height="7" font="宋体" size="10" bold="true" align="right" valign="center" format="%2.2n" frame="all">￥[frxDsMain.&quot;TotalMoney&quot;]</text>
   <text name="TotalRest" x="170" y="0" width="45" height="7" frame="all"/>
   <text name="Remark" x="0" y="7" width="215" height="7" font="宋体" size="10" valign="center" frame="all">备注：[frxDsMain.&quot;Remark&quot;]</text>
   <text name="CreateRealName" x="0" y="15.5" width="64.5" height="5.5" font="宋体" size="10" valign="center">制单人：[frxDsMain.&quot;CreateRealName&quot;]</text>
   <text name="SenderSign" x="64.5" y="15.5" width="64.5" height="5.5" font="宋体" size="10" valign="center">送货人：</text>
   <text name="ReceiverSign" x="129" y="15.5" width="86" height="5.5" font="宋体" size="10" valign="center">收货单位及经手人（盖章）：</text>
   <text name="BottomRemark" x="0" y="21.5" width="215" height="7" font="宋体" size="9">[frxDsSetting.&quot;BottomRemark&quot;]</text>
  </band>
  <band kind="pageFooter" name="PageFooter" height="4">
   <text name="PageNumber" x="0" y="0" width="215" height="4" font="宋体" size="8" align="center" valign="center">第 [Page#] 页 / 共 [TotalPages#] 页</text>
  </band>
 </page>
</report>
